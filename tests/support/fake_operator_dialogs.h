// Answers the measurement windows' questions from a script and keeps every
// message they showed, so that no modal dialog runs in a test.
#pragma once

#include "operator_dialogs.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace veltar::testing {

class FakeOperatorDialogs final : public OperatorDialogs
{
public:
    struct Message
    {
        QString title;
        QString text;
    };

    // The files chosen, front first; none left: cancelled.
    std::deque<QString> files;
    // The answer to every "replace?" question.
    bool replace = false;

    std::vector<QString> suggested; // what each file question offered
    std::vector<QString> replaceAsked; // the paths asked about
    std::vector<Message> errors;

    std::optional<QString> AskSaveFile(
        QWidget *, const QString &, const QString &offered, const QString &) override
    {
        suggested.push_back(offered);
        if (files.empty())
            return std::nullopt;
        QString file = files.front();
        files.pop_front();
        return file;
    }
    std::optional<QString> AskOpenFile(QWidget *, const QString &, const QString &) override
    {
        if (files.empty())
            return std::nullopt;
        QString file = files.front();
        files.pop_front();
        return file;
    }
    bool ConfirmReplace(QWidget *, const QString &path) override
    {
        replaceAsked.push_back(path);
        return replace;
    }
    void ShowError(QWidget *, const QString &title, const QString &text) override
    {
        errors.push_back({title, text});
    }
};

} // namespace veltar::testing
