#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

/// Every modal box of the program goes through this interface, so that tests
/// answer boxes programmatically and nothing ever waits on a real dialog.
class Prompts
{
public:
    enum class Icon { None, Information, Warning, Critical };

    virtual ~Prompts() = default;

    /// A box with an OK button; title empty means the application title.
    virtual void message(const QString &title, const QString &text, Icon icon = Icon::None) = 0;
    /// A Yes/No box; true for Yes.
    virtual bool question(const QString &title, const QString &text) = 0;
    /// An input box; returns false when the user cancelled.
    virtual bool askText(const QString &title, const QString &prompt, const QString &defaultText,
                         QString *answer) = 0;
};

/// The real boxes, owned by a window.
class WidgetPrompts : public Prompts
{
public:
    explicit WidgetPrompts(QWidget *parent) : m_parent(parent) {}

    void message(const QString &title, const QString &text, Icon icon = Icon::None) override;
    bool question(const QString &title, const QString &text) override;
    bool askText(const QString &title, const QString &prompt, const QString &defaultText,
                 QString *answer) override;

private:
    QWidget *m_parent = nullptr;
};
