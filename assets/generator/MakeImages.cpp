// Draws every image of the program into the assets folder given on the command line.
#include <QApplication>
#include <QDir>
#include <cstdio>

#include "generator/Icons.h"
#include "generator/Palette.h"
#include "generator/PowerBackground.h"
#include "generator/SystemPicture.h"
#include "generator/ToolbarImages.h"

int main(int argc, char** argv) {
    // The offscreen platform lets the generator run without a display, while a platform already
    // chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication is needed before any font or text drawing, and it removes the options Qt
    // recognises from argc and argv, so the argument count is checked after it is built.
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
        // Exit status 2 marks a usage error; Save ends the program with status 1 when a file
        // cannot be written.
        return 2;
    }
    using namespace pelorane::assets;
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    // The subfolders must exist before Save writes into them; mkpath also creates the assets
    // folder itself when it is missing.
    for (const char* folder : {"toolbar", "icons"}) assets.mkpath(QLatin1String(folder));

    Save(PowerBackground(), assets.filePath(QStringLiteral("2.bmp")));
    Save(SystemPicture(), assets.filePath(QStringLiteral("1.bmp")));
    // Each button yields two files, the normal image and its greyed copy, named from the button's
    // name.
    for (const ToolbarImage& button : ToolbarImages()) {
        Save(button.normal, assets.filePath(QStringLiteral("toolbar/%1.png").arg(button.name)));
        Save(button.disabled, assets.filePath(QStringLiteral("toolbar/%1-disabled.png").arg(button.name)));
    }
    Save(ApplicationIcon(256), assets.filePath(QStringLiteral("icons/pelorane.png")));
    Save(ApplicationIcon(32), assets.filePath(QStringLiteral("icons/pelorane-32.png")));
    Save(LauncherIcon(256), assets.filePath(QStringLiteral("icons/tavrolin.png")));
    Save(Logo(), assets.filePath(QStringLiteral("icons/logo.png")));
    Save(EnergyIcon(), assets.filePath(QStringLiteral("icons/energy.png")));
    Save(Co2Icon(), assets.filePath(QStringLiteral("icons/co2.png")));
    Save(StateIcon(true), assets.filePath(QStringLiteral("icons/connected.png")));
    Save(StateIcon(false), assets.filePath(QStringLiteral("icons/disconnected.png")));
    return 0;
}
