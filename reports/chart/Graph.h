#pragma once

#include "platform/Date.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class FunctionListener;
class GraphClone;
class GraphLegend;
class GraphSessionList;
class QComboBox;
class QLabel;
class Session;
class WaitToUpdate_o;

// The pie chart: how the timed seconds of a session list's sessions divide
// among projects, categories, team members or clients, or among the projects
// of a date range that starts at today and widens while it holds too little.
//
// It recomputes on Reload (the list rebuilt its rows), on SetMode, on a
// direct Update and 600 ms after the last of a burst of session changes heard
// on App.SessionBroadcaster. A counted session that was deleted, or that the
// list neither holds nor accepts any more, leaves at that update. A pass that
// finds fewer than two slices falls back to another grouping or a wider range
// unless the grouping is locked. An update asked for while the window is
// hidden is done when it shows again.
//
// Other widgets are held through QPointer, so a destroyed legend, label,
// popup, clone or list reads as none. The Close steps (leave the bus, drop
// the references, stop the timer) run once: when the chart's window closes,
// at the latest on destruction. Main thread only.
class Graph : public QWidget {
    Q_OBJECT
public:
    // Grouping codes.
    enum { kProjects = 0, kCategories = 1, kTeam = 2, kDateRange = 3, kClients = 4 };
    // The pie's size in points.
    static constexpr int kPieSizePoints = 137;

    explicit Graph(QWidget* parent = nullptr);
    ~Graph() override;

    // ---- binding ----
    // Binds the list (none unbinds); register: the list reloads this chart
    // after every rebuild of its rows.
    void SetSessionBox(GraphSessionList* list, bool registerWithList);
    GraphSessionList* Box() const;
    void SetLegend(GraphLegend* legend);
    void SetPopup(QComboBox* popup);
    // Binds the mirror of the enlarged window (none detaches it) and brings
    // it to this chart's list, grouping and grouping lock.
    void SetGraphClone(GraphClone* clone);

    // ---- update cycle ----
    // Changes the grouping and recomputes, passing grouping and lock on to
    // the clone; nothing at all when mode is the current grouping (the lock
    // keeps its value).
    void SetMode(int mode, bool lock);
    // Refetches the list's sessions, clears the range and recomputes.
    // Nothing without a list.
    void Reload();
    // One pass of the update cycle (passes nest through the fallback).
    virtual void Update();
    // Whether the grouping may be fallen back to: one the chart's grouping
    // popup can show, or any grouping when there is no popup.
    virtual bool GroupingOffered(int mode) const;
    // A post of App.SessionBroadcaster; true when it concerns this chart.
    bool ReceiveBC(const QVariant& data);
    void ReceiveBCDelete(const QVariant& data);
    // The Close steps; runs once.
    void Event_Close();

    // ---- caption ----
    void UpdateLabel();

    // ---- totals ----
    void ShowProjects();
    void ShowCategories();
    void ShowEmployees();
    void ShowClients();
    void SetNames(const QStringList& names);
    void SetValues(const QList<double>& values, bool makeColors);
    // The hues of generated colours: start, then each previous plus change,
    // less 1.0 when the sum is above 1.0.
    static QList<double> GeneratedHues(double start, double change, qsizetype count);
    // Ascending by value; stable, so equal groups keep their order.
    void SortNames();
    // Keeps the six largest groups (expects SortNames first).
    void SetTopNamesValues();

    // ---- picture ----
    int GetPieWidth() const;
    int GetPieHeight() const;
    // Draws the pie into the picture; logs "Graph.GetPiePicture" and leaves
    // the picture as it was when a step fails before the final drawing.
    void GetPiePicture(QImage& target, double unused);
    // The scale factor s: the window's devicePixelRatioF(), unless a test
    // set ScaleFactorOverride.
    double ScaleFactor() const;
    double ScaleFactorOverride = 0;

    // ---- interaction ----
    // A share as "###.0%" writes it: "25.0%", ".4%".
    static QString FormatShare(double share);
    int FindSlice(int x, int y) const;
    void DisplayHelpTag(int index);
    // Sets one highlight flag and passes it on to the clone (which repaints);
    // OutOfBoundsException for an index past the flags.
    void SetHighLight(int index, bool on);
    // Edit > Copy: the pie as a picture on the clipboard.
    void _EditCopy_Action();
    // The menu bar's handler of Edit > Copy while the chart has the focus.
    Q_INVOKABLE bool EditCopy_Action() {
        _EditCopy_Action();
        return true;
    }
    // The picture the copy command makes.
    QImage CopyPicture();

    // The mouse handlers, in pie-picture points as the framework gives them.
    bool Event_MouseDown(double x, double y);
    void Event_MouseDrag(double x, double y);
    void Event_MouseMove(double x, double y);
    void Event_MouseEnter();
    void Event_MouseExit();

    // ---- state (names as the rest of the program knows them) ----
    QPointer<QLabel> myLabel;
    QPointer<GraphLegend> MyLegend;
    QPointer<QComboBox> MyPopup;
    QPointer<GraphClone> MyGraphClone;
    bool ChangeRequestedWhileFrozen = false;
    QList<QColor> Colors;
    double DefaultAngle = 0;
    QString HelpText;
    int Helpx = 0;
    int HelpY = 0;
    std::optional<Date> HighDate;
    std::optional<Date> LowDate;
    QList<bool> Highlight;
    int InsetLeft = 10;
    int InsetTop = 0;
    int LastMouseDragX = 0;
    int LastMouseDragY = 0;
    bool LockShowWhat = false;
    bool mWasBackgroundDragEnabledOnMouseEnter = false;
    std::vector<std::shared_ptr<Session>> MySessions;
    QStringList Names;
    // The record each slice stands for, parallel to Names: slices group
    // sessions by record, so two records of one name (two people called
    // Dana Lee, a "Website" project for each of two clients) keep a slice
    // each, as they keep a row each in the list. SetNames makes the names
    // the keys.
    QStringList Keys;
    // The key of slice i: its record's, or its name where none was kept.
    QString SliceKey(qsizetype i) const {
        return Keys.size() == Names.size() ? Keys.value(i) : Names.value(i);
    }
    double PI = 0;
    bool ShowTopResultsOnly = false;
    int ShowWhat = 0;
    double Total = 0;
    double TotalValues = 0;
    int UpdateIterations = 0;
    QList<double> Values;
    WaitToUpdate_o* WaitToUpdate = nullptr;

    bool Closed() const { return mClosed; }

Q_SIGNALS:
    // Raised after every paint.
    void JustUpdated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The Copy keys copy the pie while the chart has the focus. The chart
    // claims them ahead of the shortcuts, so that the menu bar's Copy item,
    // which has the same keys, does not make them ambiguous.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The grouping a short pass of projects, categories, team members or
    // clients falls back to next.
    int nextShortGrouping() const;
    void watchWindow();
    void clearMySessions();
    void addToMySessions(const std::shared_ptr<Session>& session);
    // Drops the counted sessions that are deleted, or that the list neither
    // holds nor accepts any more.
    void pruneMySessions();
    QColor generatedColor(double hue) const;
    void drawPlaceholder(QImage& target);
    // Lights in the clone the slices lit here, when it shows the same ones.
    void passHighlightToClone();
    void drawSlices(QImage& target);

    GraphSessionList* mBox = nullptr;
    QPointer<QObject> mBoxObject;
    // Open addressing: a reload of 100,000 sessions allocates no node each.
    QSet<const Session*> mCounted;
    // A counted session changed or was deleted: the next update looks again
    // at whether each still belongs.
    bool mPruneDue = false;
    // An update was asked for while the window was hidden.
    bool mOwedWhileHidden = false;
    std::shared_ptr<FunctionListener> mListener;
    // The listener reaches the chart through this; cleared on close.
    std::shared_ptr<Graph*> mSelf;
    QPointer<QWidget> mWatchedWindow;
    bool mClosed = false;
    // Where the pointer was when the tag last followed it, in pie-picture
    // pixels: a recompute under a resting pointer shows that slice's new
    // figures there.
    int mTagX = 0;
    int mTagY = 0;
    // The keys of the lit slices while an update runs its passes, and the
    // grouping they were lit in.
    QSet<QString> mLitKeys;
    int mLitGrouping = 0;
};
