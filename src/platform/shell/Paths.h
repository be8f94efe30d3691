#pragma once
#include <string>

namespace shell {

// A path as the user meant it when giving it: relative to the current folder
// at the time of the call, made absolute so it names the same file however
// long it is kept. Absolute paths come back unchanged; empty when the current
// folder cannot be told (it was removed).
std::string AbsolutePath(const std::string& path);

// Folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();

// The per-user settings folder: $XDG_CONFIG_HOME/vantoro, or ~/.config/vantoro.
// Created when missing. With VANTORO_SETTINGS_DIR set, that folder is used instead.
// Without HOME, the home folder of the user's account; empty when there is none.
std::string UserSettingsFolder();

// Where the single-instance lock lives: VANTORO_LOCK_FILE when set (a relative
// one counts from the current folder of the call), else as
// InstanceLock::PathIn chooses between the runtime folder (XDG_RUNTIME_DIR)
// and `settingsFolder`.
std::string InstanceLockPath(const std::string& settingsFolder);

// "Interface/kwb.int" beside the executable, else in the installed data folder.
// VANTORO_PACK overrides both (a relative one counts from the current folder
// of the call). Returns the first candidate that exists, or the one beside
// the executable when none does (so the error names a sensible path).
std::string FindPackPath();

// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace shell
