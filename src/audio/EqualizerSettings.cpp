#include "audio/EqualizerSettings.h"

#include <string>

#include "platform/shell/Files.h"
#include "skin/PendingSetting.h"

namespace audio {

std::optional<int> ReadEqualizerScheme()
{
    const auto lines = shell::ReadTextLines(kEqualizerFile);
    if (!lines) return std::nullopt;
    return shell::ParseInt(lines->empty() ? std::string() : lines->front());
}

bool WriteEqualizerScheme(int scheme) { return shell::WriteTextLines(kEqualizerFile, {std::to_string(scheme)}); }

void LoadEqualizerScheme(skin::PendingSetting& scheme)
{
    if (const auto read = ReadEqualizerScheme()) scheme.Set(*read);
    scheme.SetCommitAction([](int value) { WriteEqualizerScheme(value); }, skin::PendingSetting::CommitWhen::Always);
}

} // namespace audio
