#pragma once
#include <string>

namespace shell {

// Folder of the running executable, with a trailing '/'.
std::string ExecutableFolder();

// The per-user settings folder: $XDG_CONFIG_HOME/vantoro, or ~/.config/vantoro.
// Created when missing. With VANTORO_SETTINGS_DIR set, that folder is used instead.
std::string SettingsFolder();

// "Interface/kwb.int" beside the executable, else in the installed data folder.
// VANTORO_PACK overrides both. Returns the first candidate that exists, or the
// one beside the executable when none does (so the error names a sensible path).
std::string FindPackPath();

// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

} // namespace shell
