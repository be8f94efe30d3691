#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "EventLog.h"
#include "TaskQueue.h"
#include "platform/media/MediaPlayer.h"

// Players on a real engine with silent audio, a queue standing in for the UI
// thread, and a scratch folder for the media files the tests write.
class PlayerFixture : public ::testing::Test {
protected:
    using MediaPlayer = media::MediaPlayer;
    using PlayState = MediaPlayer::PlayState;

    void SetUp() override
    {
        char pattern[] = "/tmp/vantoro-media-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }

    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::unique_ptr<MediaPlayer> MakePlayer(MediaPlayer::Options options = {})
    {
        if (options.audioOutput.empty()) options.audioOutput = "null";
        std::string error;
        auto player = MediaPlayer::Create(m_queue.Poster(), options, error);
        EXPECT_TRUE(player) << error;
        return player;
    }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(8))
    {
        return m_queue.RunUntil(done, timeout);
    }

    TaskQueue m_queue;
    std::string m_folder;
};
