// Starting a desktop program without a shell reading its arguments: they go to it as they
// are, so a path holding quotes, spaces or "$(...)" is one argument and nothing else.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH) with argv, its standard streams on /dev/null and none of
// the host's other descriptors, and returns at once: an id for childEnded (the id of the
// program's process group), or, when it could not start, a value below 0 that whyNotStarted
// puts in words. The program is started as a DetachedProgram, so it leaves no zombie whenever
// it ends.
pid_t spawnWatched(const std::vector<std::string>& argv);

// Why program did not start when spawnWatched answered failed (below 0), in words for the
// user naming what is at fault: the program that is missing (then the package it comes with,
// when given), or the shell that starts it, missing or not executable.
std::string whyNotStarted(pid_t failed, const std::string& program, const std::string& package = "");

// Whether a program of spawnWatched has ended, without waiting: nothing while it runs, else
// its exit status (-1 when it ended by a signal or its end could not be read). Once reported
// the program is forgotten.
std::optional<int> childEnded(pid_t pid);

// The program's end is of no more interest; it runs on.
void unwatchChild(pid_t pid);

// spawnWatched for a program nobody asks about; true when it started.
bool spawnDetached(const std::vector<std::string>& argv);
