// Starting a desktop program without a shell: the arguments go to it as they are, so a path
// holding quotes, spaces or "$(...)" is one argument and nothing else.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH) with argv, its standard streams on /dev/null and none of
// the host's other descriptors, and returns at once: the child's process id, or -1 when it
// could not start. Its end is kept for childEnded; nothing ever waits for it.
pid_t spawnWatched(const std::vector<std::string>& argv);

// Whether a child of spawnWatched has ended, without waiting: nothing while it runs, else its
// exit status (-1 when it ended by a signal or its end could not be seen, e.g. the host reaped
// it). Once reported the child is forgotten.
std::optional<int> childEnded(pid_t pid);

// The child's end is of no more interest: it is reaped at a later start or look.
void unwatchChild(pid_t pid);

// spawnWatched for a child nobody asks about; true when it started.
bool spawnDetached(const std::vector<std::string>& argv);
