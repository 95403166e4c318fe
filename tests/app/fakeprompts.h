#pragma once

#include "prompts.h"

#include <QQueue>
#include <functional>
#include <QStringList>

#include <optional>

/// Answers the program's boxes from a script and records what they said.
class FakePrompts : public Prompts
{
public:
    struct Shown
    {
        QString title;
        QString text;
        Icon icon = Icon::None;
    };

    void message(const QString &title, const QString &text, Icon icon = Icon::None) override
    {
        messages.append({title, text, icon});
        if (onMessage)
            onMessage(messages.last());
    }
    bool question(const QString &title, const QString &text) override
    {
        messages.append({title, text, Icon::None});
        return questionAnswer;
    }
    bool askText(const QString &title, const QString &prompt, const QString &defaultText, QString *answer) override
    {
        asked.append({title, prompt, defaultText});
        if (answers.isEmpty()) {
            // An unscripted prompt must never hang a test: treat it as cancel.
            return false;
        }
        const std::optional<QString> next = answers.dequeue();
        if (!next)
            return false;
        *answer = *next;
        return true;
    }

    QList<Shown> messages;
    struct Asked
    {
        QString title;
        QString prompt;
        QString defaultText;
    };
    QList<Asked> asked;
    QQueue<std::optional<QString>> answers; ///< nullopt presses Cancel
    bool questionAnswer = false;
    std::function<void(const Shown &)> onMessage;
};
