/*
 * Makes a fresh folder under /tmp the current folder while the object lives, then goes back to the
 * folder that was current before and deletes the fresh one.
 */
#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

// Runs a test inside a fresh folder, as start-up makes the settings folder current.
class TempFolder {
public:
    TempFolder()
    {
        char tmpl[] = "/tmp/vantoro-test-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        m_path = made ? made : "/tmp";
        char cwd[4096];
        m_previous = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        // Aborts the program outright if the folder cannot be entered.
        if (::chdir(m_path.c_str()) != 0) std::abort();
    }
    ~TempFolder()
    {
        // If the old folder cannot be re-entered, nothing is deleted.
        if (::chdir(m_previous.c_str()) != 0) return;
        std::system(("rm -rf '" + m_path + "'").c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
};
