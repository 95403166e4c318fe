/*
 * Shows the program's modal boxes as real Qt dialogs parented to the owning window. Each call
 * blocks in exec until the user answers, and an empty title falls back to the application name.
 */
#include "prompts.h"

#include <QApplication>
#include <QInputDialog>
#include <QScreen>

namespace {
QString titleOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}
}

void WidgetPrompts::message(const QString &title, const QString &text, Icon icon)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    box.exec();
}

bool WidgetPrompts::question(const QString &title, const QString &text)
{
    // Any result other than Yes gives false, so closing the box counts the same as No.
    return QMessageBox::question(m_parent, titleOr(title), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

bool WidgetPrompts::askText(const QString &title, const QString &prompt, const QString &defaultText,
                            QString *answer)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(titleOr(title));
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // The input box opens near the top left corner of the screen.
    dialog.move(100 / 15, 100 / 15);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // On cancel the caller's string is cleared rather than left as it was; ConnectPort treats an
    // empty answer the same as a cancel.
    if (answer)
        *answer = accepted ? dialog.textValue() : QString();
    return accepted;
}
