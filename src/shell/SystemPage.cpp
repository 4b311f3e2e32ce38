#include "shell/SystemPage.h"

#include "app/DataFiles.h"
#include "shell/SysNoteView.h"

namespace pelorane::shell {

QWidget* CreateSystemPage(QWidget* parent) { return new CSysNoteView(parent, app::FindDataFile); }

void ShowCo2OnSystemPage(QWidget* page, float kilograms) {
    static_cast<CSysNoteView*>(page)->SetCo2(kilograms);
}

}  // namespace pelorane::shell
