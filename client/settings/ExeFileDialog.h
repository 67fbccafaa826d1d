#pragma once

#include <QFileDialog>

namespace korvath {

// The browse button's dialog: Qt's own file dialog (the same on every
// desktop), read-only, in its detail view, offering the one program name
// `exeName` in any letter case. Its filter shows the bare name; its type and
// date columns are ExeFileModel's, each as wide as what it shows.
class ExeFileDialog final : public QFileDialog {
    Q_OBJECT

public:
    ExeFileDialog(QWidget* parent, const QString& exeName);

    // The file chosen, "" when cancelled.
    static QString Choose(QWidget* parent, const QString& exeName);
};

}  // namespace korvath
