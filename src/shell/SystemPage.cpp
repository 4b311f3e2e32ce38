/*
 * Creates the System view page as a CSysNoteView and forwards CO2 figures to it.
 */
#include "shell/SystemPage.h"

#include "base/DataFiles.h"
#include "shell/SysNoteView.h"

namespace pelorane::shell {

QWidget* CreateSystemPage(QWidget* parent) {
    return new CSysNoteView(parent, base::FindDataFile);
}

void ShowCo2OnSystemPage(QWidget* page, float kilograms) {
    // This cast holds only for a page made by CreateSystemPage.
    static_cast<CSysNoteView*>(page)->SetCo2(kilograms);
}

}  // namespace pelorane::shell
