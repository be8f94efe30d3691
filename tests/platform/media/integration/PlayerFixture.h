#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "EventLog.h"
#include "TaskQueue.h"
#include "platform/media/MediaPlayer.h"
#include "support/TempFolder.h"

// Players on a real engine with silent audio, a queue standing in for the UI
// thread, and a scratch folder for the media files the tests write.
class PlayerFixture : public ::testing::Test {
protected:
    using MediaPlayer = media::MediaPlayer;
    using PlayState = MediaPlayer::PlayState;

    std::unique_ptr<MediaPlayer> MakePlayer(MediaPlayer::Options options = {})
    {
        if (options.audioOutput.empty()) options.audioOutput = "null";
        std::string error;
        auto player = MediaPlayer::Create(m_queue.Poster(), options, error);
        EXPECT_TRUE(player) << error;
        return player;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) { return m_scratch.Write(name, bytes); }

    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(8))
    {
        return m_queue.RunUntil(done, timeout);
    }

    TaskQueue m_queue;
    support::TempFolder m_scratch{"vantoro-media"};
    const std::string m_folder = m_scratch.Path();
};
