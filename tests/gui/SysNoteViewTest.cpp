/*
 * Tests for the view that shows the system picture, the CO2 line and the text description, drawn
 * offscreen. Each view is built with a lookup that resolves asset names inside one folder. The
 * fixture uses the real asset folder and checks the rendered image against the picture and icon
 * files. The file tests point the lookup at temporary folders that hold nothing, plain text, a
 * fifo, a directory or oversized RTF, and expect a note in place of the picture and a message in
 * the text browser. Screenshots are saved for inspection.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include "shell/SysNoteView.h"

namespace pelorane::shell {
namespace {

// The lookup returns the full path whenever QFile::exists reports the name in the folder, else an
// empty string; a directory or fifo counts as existing, which the non-regular-file test relies on.
CSysNoteView::FileLookup LookupIn(const QString& folder) {
    return [folder](const std::string& name) {
        const QString path = folder + QLatin1Char('/') + QString::fromStdString(name);
        return QFile::exists(path) ? path.toStdString() : std::string();
    };
}

// RGB32 gives every pixel full alpha, so qGray and pixel comparisons do not depend on the grab's
// format.
QImage Render(CSysNoteView& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void SaveScreenshot(const QImage& image, const char* name) {
    QDir().mkpath(QStringLiteral(PELORANE_SCREENSHOT_DIR));
    ASSERT_TRUE(image.save(QStringLiteral(PELORANE_SCREENSHOT_DIR "/%1").arg(QLatin1String(name))));
}

// Both edges are inclusive because QRect::bottom and right are the last row and column; gray below
// 96 counts as ink.
int DarkPixels(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 96) ++count;
        }
    }
    return count;
}

// Alpha is ignored; with tolerance 24, qRgb(100,100,100) and qRgb(120,90,124) count as near.
bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

class SysNoteViewTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so the view exists before the findChild lookups
    // below search it.
    CSysNoteView view{nullptr, LookupIn(QStringLiteral(PELORANE_ASSETS_DIR))};
    QPushButton* principle = view.findChild<QPushButton*>(QStringLiteral("principleButton"));
    QPushButton* textInfoButton = view.findChild<QPushButton*>(QStringLiteral("textInfoButton"));
    QTextBrowser* textInfo = view.findChild<QTextBrowser*>(QStringLiteral("textInfo"));
};

TEST_F(SysNoteViewTest, ShowsThePictureAndTheCo2Line) {
    ASSERT_TRUE(view.HasPicture());
    const QImage source(QStringLiteral(PELORANE_ASSETS_DIR "/1.bmp"));
    ASSERT_FALSE(source.isNull());
    EXPECT_EQ(DarkPixels(Render(view), view.Co2Box()), 0)
        << "the box stays empty until the first value";

    // 10 * 0.7 in float is not exactly 7, but with one decimal it still prints as 7.0.
    view.SetCo2(10.0f * 0.7f);
    EXPECT_EQ(view.Co2Text(), QStringLiteral("CO2 reduction  7.0 Kg"));
    const QImage shot = Render(view);
    SaveScreenshot(shot, "system_view_principle.png");

    const QRect area = view.PictureArea();
    // Only the width ratio is used, so a uniform scale is assumed: a 200 pixel wide file in a 400
    // pixel area puts file point (30,30) at area.topLeft() + (60,60).
    const double scale = static_cast<double>(area.width()) / source.width();
    for (const QPoint at :
         {QPoint(30, 30), QPoint(source.width() / 2, 12), QPoint(30, source.height() - 12)}) {
        const QPoint onScreen =
            area.topLeft() + QPoint(qRound(at.x() * scale), qRound(at.y() * scale));
        EXPECT_TRUE(Near(shot.pixel(onScreen), source.pixel(at), 24))
            << "picture pixel " << at.x() << "," << at.y() << " is " << std::hex
            << shot.pixel(onScreen) << ", file has " << source.pixel(at);
    }
    EXPECT_GT(DarkPixels(shot, view.Co2Box()), 40) << "CO2 text drawn in its box";
    // This point is two pixels inside the box, while besideVeil is eight pixels past its right
    // edge, outside the veil.
    const QPoint inVeil = view.Co2Box().topLeft() + QPoint(2, 2);
    const QPoint besideVeil = view.Co2Box().topRight() + QPoint(8, 2);
    EXPECT_GT(qGray(shot.pixel(inVeil)), qGray(shot.pixel(besideVeil)))
        << "the white veil lightens the form";
    const QImage icon(QStringLiteral(PELORANE_ASSETS_DIR "/icons/co2.png"));
    const QPoint inLeaf(14, 38);
    // The leaf pixel must be opaque so its drawn colour equals the file's colour within 2.
    ASSERT_EQ(qAlpha(icon.pixel(inLeaf)), 255);
    EXPECT_TRUE(Near(shot.pixel(view.Co2IconArea().topLeft() + inLeaf), icon.pixel(inLeaf), 2))
        << "icon beside the box";
}

TEST_F(SysNoteViewTest, Co2LineFollowsThePattern) {
    // Cases cover rounding up (0.05 to 0.1), a large value and a negative, all with two spaces
    // after "reduction".
    const struct {
        float kilograms;
        const char* text;
    } cases[] = {{0.0f, "CO2 reduction  0.0 Kg"},
                 {0.05f, "CO2 reduction  0.1 Kg"},
                 {1234.56f, "CO2 reduction  1234.6 Kg"},
                 {-3.0f, "CO2 reduction  -3.0 Kg"}};
    for (const auto& c : cases) {
        view.SetCo2(c.kilograms);
        EXPECT_EQ(view.Co2Text(), QLatin1String(c.text));
    }
}

TEST_F(SysNoteViewTest, TextInfoAndPrincipleSwapTheAreas) {
    ASSERT_NE(textInfo, nullptr);
    EXPECT_TRUE(textInfo->isHidden());
    // The browser starts hidden; the button shows it over the picture's area.
    textInfoButton->click();
    EXPECT_FALSE(textInfo->isHidden());
    EXPECT_EQ(textInfo->geometry().topLeft(), view.PictureArea().topLeft());

    const QTextBlock heading = textInfo->document()->firstBlock();
    EXPECT_FALSE(heading.text().isEmpty());
    EXPECT_GE(heading.begin().fragment().charFormat().fontWeight(), QFont::Bold)
        << "a bold heading";
    // Masking to the horizontal bits drops any vertical alignment flag before comparing.
    EXPECT_EQ(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_GT(textInfo->document()->blockCount(), 4);
    view.SetCo2(7.0f);
    SaveScreenshot(Render(view), "system_view_text.png");

    principle->click();
    EXPECT_TRUE(textInfo->isHidden());
    EXPECT_TRUE(view.HasPicture());
}

TEST(SysNoteViewFiles, MissingFilesLeaveNotes) {
    // An empty folder makes every lookup return an empty string.
    QTemporaryDir empty;
    CSysNoteView view(nullptr, LookupIn(empty.path()));
    EXPECT_FALSE(view.HasPicture());
    const QImage shot = Render(view);
    EXPECT_GT(DarkPixels(shot, view.PictureArea()), 100) << "a note in place of the picture";
    const auto* text = view.findChild<QTextBrowser*>(QStringLiteral("textInfo"));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("\"myfile.rtf\" was not found")));
    SaveScreenshot(shot, "system_view_missing_files.png");
}

TEST(SysNoteViewFiles, UnreadableFilesLeaveNotes) {
    QTemporaryDir folder;
    // Both files get the same text, so the image loader and the RTF reader must each refuse it.
    for (const char* name : {"1.bmp", "myfile.rtf"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain words, neither an image nor RTF");
    }
    CSysNoteView view(nullptr, LookupIn(folder.path()));
    EXPECT_FALSE(view.HasPicture());
    EXPECT_GT(DarkPixels(Render(view), view.PictureArea()), 100);
    const auto* text = view.findChild<QTextBrowser*>(QStringLiteral("textInfo"));
    EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("not an RTF document")))
        << text->toPlainText().toStdString();
}

// Found in the working folder first, these may be anything: a fifo nobody writes once held
// the view's construction for ever.
TEST(SysNoteViewFiles, FilesThatAreNoRegularFilesLeaveNotes) {
    QTemporaryDir folder;
    // mkfifo returns 0 on success; a fifo with no writer is what the view must not wait on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("myfile.rtf"))).constData(),
                       0600),
              0);
    // A directory named like the picture passes the lookup but is no image.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("1.bmp")));
    CSysNoteView view(nullptr, LookupIn(folder.path()));
    EXPECT_FALSE(view.HasPicture());
    EXPECT_GT(DarkPixels(Render(view), view.PictureArea()), 100);
    const auto* text = view.findChild<QTextBrowser*>(QStringLiteral("textInfo"));
    EXPECT_EQ(text->toPlainText(),
              QStringLiteral("The system description \"%1\" could not be opened: it is a pipe, "
                             "not a regular file")
                  .arg(folder.filePath(QStringLiteral("myfile.rtf"))));
}

// A description file is read whole, so a file beyond 1 MiB is refused with the note of an
// unreadable file; one just below it is read.
TEST(SysNoteViewFiles, AnOversizedDescriptionLeavesANote) {
    QTemporaryDir folder;
    // The head, filler and tail add up to exactly size bytes, e.g. at 1 MiB the filler is 1048576
    // minus the head's length minus 1.
    const QByteArray head = QByteArrayLiteral("{\\rtf1\\ansi {\\b Oversized}\\par ");
    const QByteArray tail = QByteArrayLiteral("}");
    for (const qint64 size :
         {qint64{1024 * 1024}, qint64{1024 * 1024 + 1}, qint64{64 * 1024 * 1024}}) {
        QFile file(folder.filePath(QStringLiteral("myfile.rtf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(head);
        file.write(QByteArray(size - head.size() - tail.size(), 'x'));
        file.write(tail);
        file.close();
        CSysNoteView view(nullptr, LookupIn(folder.path()));
        const auto* text = view.findChild<QTextBrowser*>(QStringLiteral("textInfo"));
        // Only the first 200 characters are compared, keeping failure output short when the filler
        // is read.
        const QString shown = text->toPlainText().left(200);
        // The size of exactly 1 MiB is read; 1 MiB + 1 and 64 MiB are refused.
        if (size <= 1024 * 1024) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Oversized")))
                << size << ": " << shown.toStdString();
        } else {
            EXPECT_EQ(
                shown,
                QStringLiteral(
                    "The system description \"%1\" could not be opened: it is larger than 1 MiB")
                    .arg(file.fileName()))
                << size;
        }
    }
}

}  // namespace
}  // namespace pelorane::shell
