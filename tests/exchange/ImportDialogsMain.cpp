// The import's dialogs run offscreen, with one application object for all their cases.

#include <gtest/gtest.h>

#include <QApplication>

#include "WindowDriver.h"

int main(int argc, char **argv)
{
    useOffscreenWindows();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
