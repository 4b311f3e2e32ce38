/*
 * Shows one of two pages over a common CO2 box: the "Principle" picture, scaled to its area with
 * its proportions kept, or the "Text Info" RTF description in a read-only browser. Both files and
 * the CO2 icon come from the findDataFile_ lookup; a file that is missing, unreadable or not valid
 * RTF is replaced by a note saying why. Every position comes from dialog units measured on the
 * view's 9-point font, so the layout scales with the font. paintEvent draws the picture only while
 * the browser is hidden, and always draws the CO2 box.
 */
#include "shell/SysNoteView.h"

#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <string_view>
#include <utility>

#include "base/BoundedFile.h"
#include "qtcommon/DialogUnits.h"
#include "shell/DataImage.h"
#include "shell/RtfDocument.h"
#include "shell/RtfParser.h"

namespace pelorane::shell {

using qtcommon::CDialogUnits;

namespace {

constexpr char pictureFile[] = "1.bmp";
constexpr char textFile[] = "myfile.rtf";
// The shipped description is under 3 KB; even with embedded pictures a description stays
// far below this, and a larger file is a wrong file, not one to hold in memory whole.
constexpr std::size_t textFileLimit = 1024 * 1024;
constexpr char co2IconFile[] = "icons/co2.png";

// The form's layout in dialog units: x in quarters of the average character width, y in
// eighths of the character height of its 9-point font.
constexpr int formWidth = 454, formHeight = 286;
constexpr QRect principleButtonUnits(15, 19, 43, 21);
constexpr QRect textInfoButtonUnits(14, 55, 43, 21);
constexpr QRect pictureUnits(74, 7, 266, 231);
constexpr QRect textUnits(74, 7, 267, 230);
constexpr QRect co2BoxUnits(115, 244, 148, 32);
constexpr QRect co2IconUnits(81, 245, 24, 29);

// Multiply first and round the quotient to the nearest, as the platform's MulDiv does.
int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return 0;
    // The product is taken in 64 bits so it cannot overflow; halves round away from zero:
    // MulDiv(5, 1, 2) is 3 and MulDiv(-5, 1, 2) is -3.
    const long long product = static_cast<long long>(value) * numerator;
    return static_cast<int>((product + (product >= 0 ? denominator : -denominator) / 2) /
                            denominator);
}

}  // namespace

CSysNoteView::CSysNoteView(QWidget* parent, FileLookup findDataFile)
    : QWidget(parent),
      findDataFile_(std::move(findDataFile)),
      principleButton_(new QPushButton(QStringLiteral("Principle"), this)),
      textInfoButton_(new QPushButton(QStringLiteral("Text Info"), this)),
      textInfo_(new QTextBrowser(this)) {
    // Set first because every DialogRect and sizeHint measures this font.
    setFont(CDialogUnits::FormFont(9));
    principleButton_->setObjectName(QStringLiteral("principleButton"));
    textInfoButton_->setObjectName(QStringLiteral("textInfoButton"));
    textInfo_->setObjectName(QStringLiteral("textInfo"));
    textInfo_->setReadOnly(true);
    // Links in the description are not followed.
    textInfo_->setOpenLinks(false);
    // Hidden at start, so the view opens on the picture.
    textInfo_->hide();
    connect(principleButton_, &QPushButton::clicked, this, &CSysNoteView::ShowPrinciple);
    connect(textInfoButton_, &QPushButton::clicked, this, &CSysNoteView::ShowTextInfo);

    // A missing icon is left null and simply not drawn, without a note.
    if (const std::string icon = findDataFile_(co2IconFile); !icon.empty()) {
        co2Icon_ = LoadDataImage(icon).image;
    }
    LoadPicture();
    LoadText();
    setAutoFillBackground(true);
    PlaceChildren();
    resize(sizeHint());
}

// The same measure as the Power view's form, so both pages share one scale.
QRect CSysNoteView::DialogRect(const QRect& units) const {
    return CDialogUnits(font()).Rect(units.x(), units.y(), units.width(), units.height());
}

QSize CSysNoteView::sizeHint() const {
    return CDialogUnits(font()).Size(formWidth, formHeight);
}

QRect CSysNoteView::PictureArea() const {
    return DialogRect(pictureUnits);
}

QRect CSysNoteView::Co2Box() const {
    return DialogRect(co2BoxUnits);
}

QRect CSysNoteView::Co2IconArea() const {
    return DialogRect(co2IconUnits);
}

void CSysNoteView::SetCo2(float kilograms) {
    // For example 12.34 kilograms gives "CO2 reduction  12.3 Kg".
    co2Text_ = QString::asprintf("%s%3.1f Kg", "CO2 reduction  ", static_cast<double>(kilograms));
    // A non-zero line count lets PaintCo2Box draw the text; until then only the veil is drawn.
    co2Lines_ = 1;
    // Only the box is repainted.
    update(Co2Box());
}

void CSysNoteView::ShowPrinciple() {
    textInfo_->hide();
    // The picture is read again on each click, so a picture file replaced while the program runs
    // is shown.
    LoadPicture();
    update();
}

void CSysNoteView::ShowTextInfo() {
    textInfo_->show();
    update();
}

void CSysNoteView::LoadPicture() {
    picture_ = QImage();
    const std::string path = findDataFile_(pictureFile);
    if (path.empty()) {
        pictureNote_ = MissingFileNote(QString::fromLatin1(pictureFile));
    } else {
        DataImage loaded = LoadDataImage(path);
        picture_ = std::move(loaded.image);
        pictureNote_ = QString::fromStdString(loaded.problem);
    }
    FitPicture();
}

// The largest size of the picture's proportions that fits the picture area.
void CSysNoteView::FitPicture() {
    const QSize area = PictureArea().size();
    const int nativeWidth = picture_.width();
    const int nativeHeight = picture_.height();
    // A null or failed picture gets an empty size; PaintPicture then draws the note instead.
    if (nativeWidth <= 0 || nativeHeight <= 0) {
        fittedSize_ = QSize();
    } else if (static_cast<long long>(area.width()) * nativeHeight <
               static_cast<long long>(area.height()) * nativeWidth) {
        fittedSize_ = QSize(area.width(), MulDiv(area.width(), nativeHeight, nativeWidth));
    } else {
        fittedSize_ = QSize(MulDiv(area.height(), nativeWidth, nativeHeight), area.height());
    }
}

void CSysNoteView::LoadText() {
    const std::string path = findDataFile_(textFile);
    if (path.empty()) {
        textInfo_->setPlainText(MissingFileNote(QString::fromLatin1(textFile)));
        return;
    }
    const QString name = QString::fromStdString(path);
    // The read is bounded by textFileLimit; any problem it reports is shown in place of the text.
    const base::FileBytes file = base::ReadBoundedFile(path, {textFileLimit});
    if (!file.ok()) {
        textInfo_->setPlainText(
            QStringLiteral("The system description \"%1\" could not be opened: %2")
                .arg(name, QString::fromStdString(file.problem)));
        return;
    }
    const RtfParseResult result = CRtfParser::Parse(file.bytes);
    if (result.error != RtfError::None) {
        textInfo_->setPlainText(
            QStringLiteral("The system description \"%1\" could not be shown. %2")
                .arg(name, QString::fromStdString(result.message)));
        return;
    }
    // The description is read once, at construction; the Text Info button only shows it.
    FillTextDocument(result.text, *textInfo_->document());
}

QString CSysNoteView::MissingFileNote(const QString& name) const {
    return QStringLiteral(
               "The file \"%1\" was not found in the working folder or in the program's data "
               "folder.")
        .arg(name);
}

void CSysNoteView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void CSysNoteView::PlaceChildren() {
    principleButton_->setGeometry(DialogRect(principleButtonUnits));
    textInfoButton_->setGeometry(DialogRect(textInfoButtonUnits));
    textInfo_->setGeometry(DialogRect(textUnits));
    // Refitted because the picture area follows the font.
    FitPicture();
}

void CSysNoteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Picture and browser share one area, so the picture is painted only while the text is hidden.
    if (textInfo_->isHidden()) PaintPicture(painter);
    PaintCo2Box(painter);
}

void CSysNoteView::PaintPicture(QPainter& painter) const {
    const QRect area = PictureArea();
    if (!picture_.isNull()) {
        // The picture sits at the area's top-left corner, not centred.
        painter.drawImage(QRect(area.topLeft(), fittedSize_), picture_);
        return;
    }
    // save and restore keep the dashed pen and the brush from reaching PaintCo2Box.
    painter.save();
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
    painter.setBrush(palette().color(QPalette::Base));
    // Shrunk by one pixel so the frame's right and bottom edges fall inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(area.adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                     pictureNote_);
    painter.restore();
}

// A veil of white at 120 of 255 over the plain background, and the text centred on it.
void CSysNoteView::PaintCo2Box(QPainter& painter) const {
    // The icon is drawn at its own size at the top-left of its area.
    if (!co2Icon_.isNull()) painter.drawImage(Co2IconArea().topLeft(), co2Icon_);
    const QRect box = Co2Box();
    painter.fillRect(box, QColor(255, 255, 255, 120));
    if (co2Lines_ == 0) return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(box, Qt::AlignCenter, co2Text_);
}

}  // namespace pelorane::shell
