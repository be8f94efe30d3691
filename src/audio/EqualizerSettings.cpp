/*
 * Reads and writes the equalizer scheme file, and ties it to the pending setting so that each
 * commit rewrites the file.
 */
#include "audio/EqualizerSettings.h"

#include <string>

#include "platform/shell/Files.h"
#include "skin/PendingSetting.h"

namespace audio {

std::optional<int> ReadEqualizerScheme(const shell::SettingsFolder& folder)
{
    const auto lines = folder.ReadLines(kEqualizerFile);
    if (!lines) return std::nullopt;
    return shell::ParseInt(lines->empty() ? std::string() : lines->front());
}

bool WriteEqualizerScheme(const shell::SettingsFolder& folder, int scheme)
{
    return folder.WriteLines(kEqualizerFile, {std::to_string(scheme)});
}

void LoadEqualizerScheme(const shell::SettingsFolder& folder, skin::PendingSetting& scheme)
{
    if (const auto read = ReadEqualizerScheme(folder)) scheme.Set(*read);
    // The folder is copied into the commit action, so it does not depend on the caller's folder
    // object; the write's result is discarded.
    scheme.SetCommitAction([folder](int value) { WriteEqualizerScheme(folder, value); },
                           skin::PendingSetting::CommitWhen::Always);
}

} // namespace audio
