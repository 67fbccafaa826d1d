#pragma once

#include "launch/core/Updater.h"
#include "launch/core/UpdaterShell.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace launcher {

// The updater's only window: a borderless picture with a status line,
// a progress bar, a close picture, a drag strip and a manual-download link.
// It shows what its update run reports and ends the program when the run does.
class update_frm final : public QWidget, public UpdaterShell {
    Q_OBJECT

public:
    using MessageBoxFn = std::function<void(QWidget* owner, const QString& text, Icon icon, const QString& title)>;

    update_frm(UpdateConfig config, UpdaterServices services, QWidget* parent = nullptr);
    ~update_frm() override;

    // The guards and set-up of loading; false when the program ended.
    bool Form_Load();
    // Starts the update run; called once the window shows.
    void Init();
    bool Ended() const { return updater_.Ended(); }
    Updater& updater() { return updater_; }

    // One tick of Timer1: the status line's dots, then the patch connection.
    void Timer1_Timer();

    void PressImageDown(QWidget* image);
    void PressImageUp(QWidget* image);
    void DragForm(int button);

    // Replaces the modal message box (tests record the messages).
    void SetMessageBox(MessageBoxFn messageBox) { messageBox_ = std::move(messageBox); }

    // UpdaterShell
    void SetStatus(const QString& text) override;
    void SetCaption(const QString& caption) override;
    void ShowMessage(const QString& text, Icon icon, const QString& title) override;
    void MakeVisible() override;
    void ShowDownloadLink() override;
    void ShowProgress(const QString& file, double fraction) override;
    void SetFixedStatus(const QString& text) override;
    void EndProgram() override;

    QLabel* lblMove = nullptr;
    QLabel* imgClose = nullptr;
    QLabel* LabTip = nullptr;
    QString LabTipTag;  // how many trailing dots LabTip shows now
    QLabel* lblUpdateFile = nullptr;
    QLabel* lblupdatetip = nullptr;
    QFrame* Picture1 = nullptr;
    QFrame* Picture2 = nullptr;
    QLabel* lblurl = nullptr;
    QTimer Timer1;

signals:
    // The run ended the program: nothing of the window is needed any more.
    void ProgramEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();

    Updater updater_;
    MessageBoxFn messageBox_;
    QWidget* PressedImage = nullptr;
};

}  // namespace launcher
