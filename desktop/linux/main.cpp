// notepad-desktop: the native window that serves the embedded notes page.
#include <cstdio>

#include "application.h"
#include "core/app_identity.h"
#include "core/asset_table.h"

int main() {
  if (!notepad::find_asset("/index.html")) {
    std::fprintf(stderr, "%s: the page is missing from the executable\n", notepad::kContextFailedText.data());
    return notepad::kExitFailure;
  }
  return notepad::linux_shell::run_application();
}
