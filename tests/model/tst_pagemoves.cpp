/*
 * Checks TPageMoves, which turns a page count and a selection into move steps. Each row builds a
 * TPageMoves, runs one command, applies the returned steps to a list of letters with Apply, and
 * compares both the letters and the updated selection. It then applies Inverse of the same steps
 * and expects the starting order back, so every command must produce steps that can be undone
 * exactly.
 */
#include "model/pagemoves.h"

#include <QTest>

// Pages are letters; the selection lists rows in the order they were chosen.
class TestPageMoves : public QObject
{
    Q_OBJECT

private slots:
    void moves_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QList<int>>("expectedSelected");

        // Up moves each selected page one row: B goes from 1 to 0 and D from 3 to 2, and the
        // selection reports those new rows in the order given.
        QTest::newRow("up B D") << "ABCDE" << QList<int>{1, 3} << "up"
                                << "BADCE" << QList<int>{0, 2};
        QTest::newRow("up D B, selection order kept") << "ABCDE" << QList<int>{3, 1} << "up"
                                                      << "BADCE" << QList<int>{2, 0};
        QTest::newRow("first B D") << "ABCDE" << QList<int>{1, 3} << "first"
                                   << "BADCE" << QList<int>{0, 2};
        // First shifts the whole selection by the same amount until its top page reaches row 0. C
        // moves from 2 to 0 and E from 4 to 2, so the one-row gap between them stays, and A, B and
        // D fill the rest in their old order.
        QTest::newRow("first C E keeps gap") << "ABCDE" << QList<int>{2, 4} << "first"
                                             << "CAEBD" << QList<int>{0, 2};
        QTest::newRow("down B D") << "ABCDE" << QList<int>{1, 3} << "down"
                                  << "ACBED" << QList<int>{2, 4};
        QTest::newRow("last B D") << "ABCDE" << QList<int>{1, 3} << "last"
                                  << "ACBED" << QList<int>{2, 4};
        QTest::newRow("last A B") << "ABCDE" << QList<int>{0, 1} << "last"
                                  << "CDEAB" << QList<int>{3, 4};
        // A at row 0 cannot rise and B cannot pass it, so only D moves, from 3 to 2.
        QTest::newRow("up at the top is blocked, the rest keeps order")
            << "ABCDE" << QList<int>{0, 1, 3} << "up"
            << "ABDCE" << QList<int>{0, 1, 2};
        // E at the bottom blocks D behind it, so B alone moves down to row 2, and the selection
        // keeps its chosen order 4, 3, 2.
        QTest::newRow("down at the bottom is blocked") << "ABCDE" << QList<int>{4, 3, 1} << "down"
                                                       << "ACBDE" << QList<int>{4, 3, 2};
        QTest::newRow("up nothing selected") << "ABCDE" << QList<int>{} << "up"
                                             << "ABCDE" << QList<int>{};
        QTest::newRow("last all selected") << "ABC" << QList<int>{2, 0, 1} << "last"
                                           << "ABC" << QList<int>{2, 0, 1};
        // Rows -1 and 7 are dropped from the selection, so the result has a single row and the
        // size guard below skips the page-by-page check.
        QTest::newRow("rows outside the list are ignored") << "ABC" << QList<int>{-1, 1, 7} << "up"
                                                           << "BAC" << QList<int>{0};
        // Dropped pages land in page order, B before D, whatever the selection order; the
        // selection still follows the order of choice, so D's new row 1 comes first.
        QTest::newRow("drop B D before A") << "ABCDE" << QList<int>{3, 1} << "drop0"
                                           << "BDACE" << QList<int>{1, 0};
        QTest::newRow("drop B D after the end") << "ABCDE" << QList<int>{1, 3} << "drop5"
                                                << "ACEBD" << QList<int>{3, 4};
        QTest::newRow("drop A B before E") << "ABCDE" << QList<int>{0, 1} << "drop4"
                                           << "CDABE" << QList<int>{2, 3};
        // Drop positions count rows of the list before the move: 3 is the slot in front of D, so B
        // lands just before D and the two end at rows 2 and 3.
        QTest::newRow("drop B D between them") << "ABCDE" << QList<int>{1, 3} << "drop3"
                                               << "ACBDE" << QList<int>{2, 3};
        QTest::newRow("drop E on itself") << "ABCDE" << QList<int>{4} << "drop4"
                                          << "ABCDE" << QList<int>{4};
        // A negative drop position is treated like 0.
        QTest::newRow("drop below zero goes first") << "ABCDE" << QList<int>{2} << "drop-3"
                                                    << "CABDE" << QList<int>{0};
    }

    void moves()
    {
        QFETCH(QString, pages);
        QFETCH(QList<int>, selected);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        QFETCH(QList<int>, expectedSelected);

        // The page count comes from the letter string; selection rows are passed as given,
        // including rows outside the list.
        TPageMoves moves(int(pages.size()), selected);
        TPageSteps steps;
        // Any command other than up, down, first or last is a drop, whose position is the text
        // after the four-letter prefix, so "drop-3" gives -3.
        if (command == "up")
            steps = moves.MoveUp();
        else if (command == "down")
            steps = moves.MoveDown();
        else if (command == "first")
            steps = moves.MoveFirst();
        else if (command == "last")
            steps = moves.MoveLast();
        else
            steps = moves.DropAt(command.mid(4).toInt());

        QList<QChar> list(pages.begin(), pages.end());
        TPageMoves::Apply(list, steps);
        QCOMPARE(QString(list.data(), list.size()), expected);
        QCOMPARE(moves.selected(), expectedSelected);
        // The selection names the same pages as before.
        for (int i = 0; selected.size() == expectedSelected.size() && i < selected.size(); ++i)
            QCOMPARE(list.at(expectedSelected.at(i)), pages.at(selected.at(i)));

        // Undoing with Inverse must restore the original order, which checks that each step list
        // is reversible.
        TPageMoves::Apply(list, TPageMoves::Inverse(steps));
        QCOMPARE(QString(list.data(), list.size()), pages);
    }
};

QTEST_APPLESS_MAIN(TestPageMoves)
#include "tst_pagemoves.moc"
