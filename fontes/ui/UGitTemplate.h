#pragma once
// The Git location template behind the dialogs' "HowToGit?" buttons.
#include <QString>

class QWidget;
class TEditorMemo;

// Puts the template on the clipboard, tells the user so and returns the template.
QString CopyGitTemplateToClipboard(QWidget* AParent = nullptr);
// Takes the template from CopyGitTemplateToClipboard into the editor as if typed (so that OK
// stores it) and opens the editor's memo for the user to adjust it.
void SetGitTemplate(TEditorMemo* cxDropDown);
