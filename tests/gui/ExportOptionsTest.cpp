// "Data Options for Export": a window whose From lies after its To is warned of and cannot
// be confirmed, so no empty file is written.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "Screenshots.h"
#include "shell/ExportSetDlg.h"

namespace pelorane::shell {
namespace {

using testing::SaveScreenshot;

QPushButton* OkButton(CExportSetDlg& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("OK")) return button;
    }
    return nullptr;
}

TEST(ExportOptions, FromLaterThanToIsWarnedOfAndRefused) {
    CExportSetDlg dialog(nullptr);
    dialog.SetTimes(8, 0, 12, 0);
    QPushButton* ok = OkButton(dialog);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(dialog.warning().isEmpty());
    EXPECT_TRUE(ok->isEnabled());

    dialog.SetTimes(12, 30, 12, 15);
    dialog.show();
    SaveScreenshot(dialog, "export-options-from-after-to");
    EXPECT_EQ(dialog.warning(), "From is later than To: there would be nothing to export.");
    EXPECT_FALSE(ok->isEnabled());
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("windowWarning"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(dialog.rect().contains(label->geometry()));
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the warning is cut off";
    dialog.accept();  // Enter: refused while the window is wrong
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.SetTimes(12, 15, 12, 15);  // one minute's window is sound
    EXPECT_TRUE(dialog.warning().isEmpty());
    EXPECT_TRUE(ok->isEnabled());
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace pelorane::shell
