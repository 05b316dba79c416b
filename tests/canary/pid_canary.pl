#!/usr/bin/perl
# SPDX-License-Identifier: MIT
# pid_canary.pl COMMAND...: runs COMMAND beside canaries, as the first process of a process-id
# space of its own (run_with_canaries.sh makes it). Each pid that a process of COMMAND leaves
# free is given at once to a canary (a sleeping process), as a busy machine soon gives a freed
# pid to another program. A canary that is signalled or stopped was reached by a command that
# ended a process it had not started (a pid kept after that process was reaped): that is
# reported, and the run fails even where COMMAND passed. Ends with COMMAND's status otherwise.
use strict;
use warnings;
use POSIX qw(:sys_wait_h);

my $alive_at_most = 256;  # canaries at a time: the oldest is retired for a new one
my $per_scan = 64;        # new canaries at most for each look at the freed pids

my $command = fork // die "pid_canary: fork: $!\n";
if (!$command) { exec @ARGV or die "pid_canary: cannot run $ARGV[0]: $!\n"; }

my (%seen, %canary, %retired, @order, @faults);
my $taken = 0;

# canary_at PID: a canary, given PID when nothing took it meanwhile (the next pid handed out is
# the one after ns_last_pid). The count is put back at once, so that the command's own new
# processes get new pids as they would have: only canaries take the freed ones.
sub canary_at {
  my ($pid) = @_;
  my $next = read_last();
  write_last($pid - 1);
  my $canary = fork;
  write_last($next) if defined $next;
  return unless defined $canary;
  if (!$canary) { exec 'sleep', 'infinity' or POSIX::_exit(0); }
  $canary{$canary} = 1;
  push @order, $canary;
  $taken++;
}
sub read_last {
  open my $last, '<', '/proc/sys/kernel/ns_last_pid' or return undef;
  my $value = <$last>;
  chomp $value;
  return $value;
}
sub write_last {
  my ($value) = @_;
  open my $last, '>', '/proc/sys/kernel/ns_last_pid' or return;
  print $last $value;
  close $last;
}

# reaped PID STATUS: what became of a child that the kernel reports.
sub reaped {
  my ($pid, $status) = @_;
  return unless $canary{$pid};
  if (WIFSTOPPED($status)) {
    push @faults, "the canary with pid $pid was stopped by signal " . WSTOPSIG($status);
    kill 'KILL', $pid;  # a stopped child is not reaped: its pid is still this canary's
    return;
  }
  if (WIFSIGNALED($status) && !$retired{$pid}) {
    push @faults, "the canary with pid $pid was ended by signal " . WTERMSIG($status);
  }
  delete $canary{$pid};
  delete $retired{$pid};
}

my $status;
while (!defined $status) {
  while ((my $pid = waitpid(-1, WNOHANG | WUNTRACED)) > 0) {
    if ($pid == $command) { $status = $? unless WIFSTOPPED($?); next; }
    reaped($pid, $?);  # a canary, or a process left to this one as the first of its space
  }
  last if defined $status;
  opendir my $proc, '/proc' or die "pid_canary: /proc: $!\n";
  my %now = map { $_ => 1 } grep { /^\d+$/ } readdir $proc;
  closedir $proc;
  my $made = 0;
  for my $pid (sort { $b <=> $a } keys %seen) {
    next if $now{$pid};
    delete $seen{$pid};
    canary_at($pid) if $made++ < $per_scan;
  }
  while (@order > $alive_at_most) {
    my $old = shift @order;
    next unless $canary{$old};
    $retired{$old} = 1;
    kill 'KILL', $old;  # not yet reaped (reaped only here): still this canary
  }
  $seen{$_} = 1 for grep { $_ != $$ && !$canary{$_} } keys %now;
  select(undef, undef, undef, 0.005);
}
# The canaries' own end: what was reported by then counts.
while ((my $pid = waitpid(-1, WNOHANG | WUNTRACED)) > 0) { reaped($pid, $?); }
print STDERR "pid canary: $_\n" for @faults;
printf STDERR "pid canary: %d canaries took pids as the command freed them; none was signalled\n",
  $taken unless @faults;
exit 1 if @faults;
exit(WIFEXITED($status) ? WEXITSTATUS($status) : 128 + WTERMSIG($status));
