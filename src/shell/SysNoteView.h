#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

class QPushButton;
class QTextBrowser;

namespace pelorane::shell {

// The "System view" page: a picture of the system's principle or a formatted description of
// it, switched by two buttons, and a box with the CO2 reduction achieved so far.
class CSysNoteView : public QWidget {
    Q_OBJECT

public:
    // Full path of a read-only data file by its name ("1.bmp"), empty when there is none.
    using FileLookup = std::function<std::string(const std::string&)>;

    CSysNoteView(QWidget* parent, FileLookup findDataFile);

    void SetCo2(float kilograms);

    void ShowPrinciple();
    void ShowTextInfo();

    QSize sizeHint() const override;

    // Where the picture, the CO2 box and its icon lie in the view, for layout and tests.
    QRect PictureArea() const;
    QRect Co2Box() const;
    QRect Co2IconArea() const;
    QString Co2Text() const { return co2Text_; }
    bool HasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect DialogRect(const QRect& units) const;
    void PlaceChildren();
    void LoadPicture();
    void FitPicture();
    void LoadText();
    QString MissingFileNote(const QString& name) const;
    void PaintPicture(QPainter& painter) const;
    void PaintCo2Box(QPainter& painter) const;

    FileLookup findDataFile_;
    QPushButton* principleButton_;
    QPushButton* textInfoButton_;
    QTextBrowser* textInfo_;
    QImage picture_;
    QString pictureNote_;
    QSize fittedSize_;
    QImage co2Icon_;
    QString co2Text_;
    int co2Lines_ = 0;
};

}  // namespace pelorane::shell
