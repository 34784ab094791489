// What the menu screen tests share: the expected screen and a fixture that
// captures what inter() writes.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "menu/menu.h"
#include "testing.h"

// The screen every frame must show, byte for byte; the program tests share it.
inline std::string menu_text()
{
    std::ifstream file(std::string(GOLDEN_DIR) + "/menu.txt", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline const std::string MENU_TEXT = menu_text();

class MenuScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_ = std::cout.rdbuf(captured_.rdbuf());
        Hstd = &std::cout;
    }
    void TearDown() override
    {
        std::cout.rdbuf(saved_);
        console_set_display(SCREEN_NONE);
        item = 1;
    }
    std::string draw(int highlighted)
    {
        item = highlighted;
        captured_.str("");
        inter();
        std::cout.flush();
        return captured_.str();
    }

    std::ostringstream captured_;
    std::streambuf* saved_ = nullptr;
};
