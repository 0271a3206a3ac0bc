#pragma once

#include <QPointer>
#include <QWidget>

// "Manual XML Import / Export": an empty window of the developer tools. One
// window at a time, made when first shown; closing it destroys it. Main
// thread.
class XMLTest : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 1110;
    static constexpr int kHeight = 482;

    static XMLTest* Show();
    static XMLTest* Current();

private:
    explicit XMLTest(QWidget* parent = nullptr);
    static QPointer<XMLTest> sWindow;
};
