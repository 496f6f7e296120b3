#include <QApplication>

#include <gtest/gtest.h>

// The widgets need an application object for the whole run; the suite runs on the offscreen
// platform.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
