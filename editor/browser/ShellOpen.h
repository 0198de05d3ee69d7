// Starting a desktop program without a shell: the arguments go to it as they are, so a path
// holding quotes, spaces or "$(...)" is one argument and nothing else.
#pragma once

#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH) with argv, its standard streams on /dev/null and none of
// the host's other descriptors, and returns at once; true when it started. Children that have
// ended are reaped at the next start, never waited for.
bool spawnDetached(const std::vector<std::string>& argv);
