// The presets folder: the first of six candidate folders that exists. Where none exists yet,
// the first candidate is taken, and made only when a file must be written there.
#pragma once

#include <string>
#include <vector>

// The roots the candidates are built from; tests point them into a temporary folder.
struct PresetsFolderRoots {
  std::string dataHome;  // $XDG_DATA_HOME, or <home>/.local/share
  std::string home;      // $HOME, or the user's home from the password database
  std::string usrLocal = "/usr/local";
  std::string usr = "/usr";

  static PresetsFolderRoots fromEnvironment();
};

// The six candidates in order, each ending in "/". A candidate on a root that is not an
// absolute path is left out.
std::vector<std::string> presetsFolderCandidates(const PresetsFolderRoots& roots);

// The first candidate from index `first` on that exists as a folder and fits a path buffer
// with room for file names; without one, the first candidate that fits. Empty when none fits.
std::string findPresetsFolder(const PresetsFolderRoots& roots, int first);

// Makes the folder and its missing parents (mode 0755). True when it exists afterwards.
bool makeFolders(const std::string& path);
