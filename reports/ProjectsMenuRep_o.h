#pragma once

#include "ui/main/ProjectsMenu_o.h"

#include <memory>

class Broadcaster;
class FunctionListener;
class Updater;

// The report window's project popup: the project popup's rows, then "All
// Projects", "Multiple Projects...", "New Project..." and "Edit Menu...".
// Choosing a project or "All Projects" delivers the popup's selection message
// (an UpdaterProjects) at once on the window's selection bus; choosing
// "Multiple Projects..." raises SetMultiple. Project selections posted on the
// bus by others are taken up as the popup's own message and shown. The
// project store's own posts are refused: the window refreshes its popups
// with refresh messages. Main thread only.
class ProjectsMenuRep_o : public ProjectsMenu_o {
    Q_OBJECT
public:
    static const QString kAll;  // "All Projects"

    explicit ProjectsMenuRep_o(QWidget* parent = nullptr);
    ~ProjectsMenuRep_o() override;

    // Keeps the bus and listens to it; a null bus raises NilObjectException.
    void SetBroadcaster(const std::shared_ptr<::Broadcaster>& bus);
    // Selects "All Projects"; then the message asks for every project and,
    // with post, is delivered.
    void SetShowAll(bool post);
    // Selects "Multiple Projects..."; never changes or posts the message.
    void SetShowMultiple();
    // Delivers the message at once (the popup as sender).
    void Broadcast();
    bool OKToAcceptUpdater(const std::shared_ptr<::Updater>& message) const;

    // The base's extras, then a row for the one project the report is
    // narrowed to when the active projects leave it out (it was archived):
    // the face names what the report lists.
    void AddExtras() override;
    void AddHeaders() override;
    bool ChangedCheckHeaders() override;
    void ChangedCheckBody() override;
    bool ReceiveBC(const QVariant& value) override;
    void ReceiveBCDelete(const QVariant& value) override;

    std::shared_ptr<::Broadcaster> Broadcaster;
    std::shared_ptr<::Updater> Updater;

Q_SIGNALS:
    void SetMultiple();

private:
    void Event_MyClose();
    std::shared_ptr<FunctionListener> mBusListener;
    // The one project the report is narrowed to; none while it shows all or
    // several.
    std::shared_ptr<Project> mNarrowedTo;
};
