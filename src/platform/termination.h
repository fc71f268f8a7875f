// What a signal that ends the process takes with it: the children we started. Used by the start
// and the wait of a child; the handler itself lives with the terminal's in platform.cc.
#pragma once

#include <csignal>

namespace quorix::platform {

/// The signals that end the process and that it cleans up after: SIGINT, SIGTERM, SIGHUP,
/// SIGQUIT and SIGPIPE.
sigset_t ending_signals();

/// Installs the handlers of the ending signals (once; a signal the parent left ignored stays
/// ignored). Each handler ends the registered children, restores the terminal, removes an
/// incomplete document and then ends the process by the same signal.
void install_ending_handlers();

/// Registers a child to be sent SIGTERM should a signal end the process: the process `id`, or the
/// process group -`id` that the child leads. Call it with the ending signals held, between the
/// start of the child and their release, so that no signal comes between; the child must not
/// have been waited for.
void end_on_termination(int id);

/// Forgets the child `pid` (or its group) registered by `end_on_termination`; call it before the
/// child is reaped, so that its process id can never be another's while it is registered.
void forget_on_termination(int pid);

}  // namespace quorix::platform
