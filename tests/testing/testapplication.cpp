// SPDX-FileCopyrightText: 2026 The Tabulari developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A QApplication for every test program that links tabulari_test_support, unless its own main made one.
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ApplicationEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // No message box sound, and none of the sound library's complaints about a missing device.
        if (qEnvironmentVariableIsEmpty("CANBERRA_DRIVER")) {
            qputenv("CANBERRA_DRIVER", "none");
        }
        // The toolkit's settings (the file dialog's last folder among them) of this test program alone:
        // test programs running side by side must not steer each other's dialogs, nor write the user's.
        if (configHome_.isValid()) {
            qputenv("XDG_CONFIG_HOME", configHome_.path().toLocal8Bit());
        }
        if (QCoreApplication::instance() == nullptr) {
            application_ = std::make_unique<QApplication>(argc_, argv_);
        }
    }

    void TearDown() override { application_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "tabulari-test";
    char* argv_[2] = {name_, nullptr};
    QTemporaryDir configHome_;
    std::unique_ptr<QApplication> application_;
};

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace
