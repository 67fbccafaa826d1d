#pragma once

namespace korvath {

// Lets Qt's own windows (the file dialog, the standard buttons) speak Chinese
// as the rest of the client does: loads Qt's simplified Chinese translations
// from where Qt keeps them, once per process. Where they are not installed
// Qt keeps its English.
void LoadQtTranslations();

}  // namespace korvath
