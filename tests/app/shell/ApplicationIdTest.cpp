#include "app/shell/ApplicationId.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The desktop file carries the application's id as its name, so the desktop and the keyring
// items agree on who the program is.
TEST(ApplicationId, NamesTheDesktopFileOfTheProgram) {
    const std::string path = std::string(TALLOWMAR_SOURCE_DIR "/app/shell/") + std::string(applicationId) + ".desktop";
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream content;
    content << file.rdbuf();
    EXPECT_NE(content.str().find("\nExec=tallowmar\n"), std::string::npos);
}
