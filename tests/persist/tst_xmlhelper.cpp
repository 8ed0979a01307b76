/*
 * Exercises TXmlHelper, which in xhm_read_file mode parses a file in its constructor and throws
 * TError on a missing, empty, malformed or too deeply nested file, and in xhm_write_file mode
 * starts an empty document that CreateRoot and the Add and Change calls fill. The write-mode tests
 * read the file right after the helper's scope closes without calling Save, so destruction writes
 * the document, unless Abandon was called first; SaveToFile writes a read document to any path.
 * The tests pin down the exact file layout, CDATA storage of values, the kept attribute order, the
 * removal of characters XML cannot hold, and that reading never rewrites the file. Several tests
 * and data rows reuse one file name, relying on write mode replacing the earlier content.
 */
#include "persist/xmlhelper.h"
#include "toolchain/apperror.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestXmlHelper : public QObject
{
    Q_OBJECT

private:
    // Holds every file the tests write; removed with the test object.
    QTemporaryDir fDir;

    QString path(const QString &name) const { return fDir.filePath(name); }

    // The open result is not checked; a file that cannot be opened yields an empty array.
    static QByteArray readAll(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void writesDeclarationAndCData()
    {
        const QString file = path("decl.xml");
        {
            // The closing brace below destroys this helper, which writes the file that readAll
            // then reads.
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("Configs");
            // The &, < and > go into the CDATA section as they are, without entity escaping.
            xml.AddNodeWithValueToRoot("Author", "A & B <c>");
            // An int attribute is written as decimal text.
            xml.AddAttribute(xml.RootNode(), "count", 3);
        }
        const QByteArray bytes = readAll(file);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
        QVERIFY(bytes.contains("<![CDATA[A & B <c>]]>"));
        QVERIFY(bytes.contains("count=\"3\""));

        TXmlHelper read(file, xhm_read_file);
        QCOMPARE(read.RootNode().tagName(), QString("Configs"));
        QCOMPARE(read.getValueOfChild(read.RootNode(), "Author"), QString("A & B <c>"));
    }

    // AddNodeWithValueToRoot drops every CDATA opener (in any letter case) and every terminator
    // from the value instead of escaping them, as the "stored" column shows: "ab]]>cd" becomes
    // "abcd".
    void cdataMarkersAreRemoved_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "text"
                               << "text";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("terminator inside") << "ab]]>cd"
                                           << "abcd";
        QTest::newRow("both markers, lower case") << "x<![cdata[y]]>z"
                                                  << "xyz";
        QTest::newRow("mixed case opener") << "<![CData[q"
                                           << "q";
        QTest::newRow("only markers") << "<![CDATA[]]>"
                                      << "";
    }

    void cdataMarkersAreRemoved()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        const QString file = path("markers.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            xml.AddNodeWithValueToRoot("v", value);
        }
        TXmlHelper read(file, xhm_read_file);
        // Index 0 selects the first child of the root named v.
        const QDomElement v = read.getChildOfRoot("v", 0);
        QVERIFY(!v.isNull());
        // Even a value that became empty is still stored as a CDATA section.
        QVERIFY(v.firstChild().isCDATASection());
        QCOMPARE(read.getValue(v), stored);
    }

    // AddValue and ChangeValue keep the text as it is, even a CDATA terminator.
    void rawValuesStayWellFormed_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("terminator") << "a]]>b";
        QTest::newRow("two terminators") << "]]>]]>";
        QTest::newRow("opener") << "<![CDATA[x";
        QTest::newRow("brackets") << "]]]>>";
        QTest::newRow("unicode") << QString::fromUtf8("Grüße ✓");
    }

    void rawValuesStayWellFormed()
    {
        QFETCH(QString, value);
        const QString file = path("raw.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            xml.AddValue(xml.AddEmptyNodeToRoot("added"), value);
            // Starts as "old", so ChangeValue has to replace the text rather than append to it.
            QDomElement changed = xml.AddNodeWithValueToRoot("changed", "old");
            xml.ChangeValue(changed, value);
        }
        TXmlHelper read(file, xhm_read_file);
        QCOMPARE(read.getValueOfChild(read.RootNode(), "added"), value);
        QCOMPARE(read.getValueOfChild(read.RootNode(), "changed"), value);
    }

    void getChildCountsSameNamedChildren()
    {
        const QString file = path("children.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            xml.AddNodeWithValueToRoot("x", "first");
            xml.AddNodeWithValueToRoot("y", "middle");
            xml.AddNodeWithValueToRoot("x", "second");
        }
        TXmlHelper read(file, xhm_read_file);
        // The y between the two x elements is not counted, and indexes count only same-named
        // children, so index 1 is "second".
        QCOMPARE(read.ChildCountOfRoot("x"), 2);
        QCOMPARE(read.getValue(read.getChildOfRoot("x", 1)), QString("second"));
        // Index 2 is past the two x children and -1 is negative; both give a null element rather
        // than throwing.
        QVERIFY(read.getChildOfRoot("x", 2).isNull());
        QVERIFY(read.getChildOfRoot("x", -1).isNull());
        QCOMPARE(read.getValueOfChild(read.RootNode(), "x", 1), QString("second"));
        // A missing child reads as an empty string, the same as an empty value.
        QCOMPARE(read.getValueOfChild(read.RootNode(), "missing"), QString());
    }

    void attributes()
    {
        const QString file = path("attr.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            QDomElement root = xml.CreateRoot("r");
            // An attribute with an empty value still exists, so getAttribute returns it and not
            // the default.
            xml.AddAttribute(root, "empty", QString());
            xml.AddAttribute(root, "quoted", "say \"hi\" & <go>");
            xml.ChangeAttribute(root, "quoted", "changed");
            // ChangeAttribute does not create a missing attribute, so "absent" falls back to the
            // default.
            xml.ChangeAttribute(root, "absent", "never");
        }
        TXmlHelper read(file, xhm_read_file);
        const QDomElement root = read.RootNode();
        QCOMPARE(read.getAttribute(root, "empty", "default"), QString());
        QCOMPARE(read.getAttribute(root, "quoted", "default"), QString("changed"));
        QCOMPARE(read.getAttribute(root, "absent", "default"), QString("default"));
    }

    // Files keep their attributes in the order they were written, also when
    // a read file is changed and written back.
    void attributeOrderIsKept()
    {
        // Deliberately unsorted, so any reordering would change the serialized text.
        const QStringList keys = {"zeta", "index", "alpha", "m", "type", "b", "width", "a"};
        const QString file = path("order.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            for (int n = 0; n < 3; ++n) {
                QDomElement node = xml.AddEmptyNodeToRoot("item");
                for (const QString &key : keys)
                    xml.AddAttribute(node, key, n);
            }
        }
        QByteArray expected;
        // Builds the exact attribute text of the first item, ` zeta="0" index="0" …`, in the order
        // the keys were added.
        for (const QString &key : keys)
            expected += " " + key.toUtf8() + "=\"0\"";
        // The item has no content, so it is written self-closing.
        QVERIFY2(readAll(file).contains("<item" + expected + "/>"), readAll(file).constData());

        {
            TXmlHelper xml(file, xhm_read_file);
            xml.ChangeAttribute(xml.getChildOfRoot("item", 0), "alpha", "changed");
            // A read-mode helper writing back over its own file after one attribute changed.
            xml.SaveToFile(file);
        }
        expected.replace("alpha=\"0\"", "alpha=\"changed\"");
        QVERIFY2(readAll(file).contains("<item" + expected + "/>"), readAll(file).constData());
    }

    void writtenLayout()
    {
        const QString file = path("layout.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("pages");
            QDomElement page = xml.AddEmptyNodeToRoot("page");
            xml.AddAttribute(page, "index", 0);
            xml.AddValue(page, "text");
        }
        // The exact bytes: declaration line, root on its own line, children indented by two
        // spaces, attributes before the CDATA content on the same line, and a final newline.
        QCOMPARE(readAll(file), QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                           "<pages>\n"
                                           "  <page index=\"0\"><![CDATA[text]]></page>\n"
                                           "</pages>\n"));
    }

    void readingLeavesFileUntouched()
    {
        const QString file = path("untouched.xml");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written by hand, with no encoding in the declaration, stray blanks and plain text
        // instead of CDATA, so any rewrite on reading would change the bytes.
        f.write("<?xml version=\"1.0\"?>\n<r>  <a>plain text</a>\n</r>\n");
        f.close();
        const QByteArray before = readAll(file);
        {
            TXmlHelper read(file, xhm_read_file);
            // Plain text content is read as well as CDATA.
            QCOMPARE(read.getValueOfChild(read.RootNode(), "a"), QString("plain text"));
            QCOMPARE(read.ChildCountOfRoot("a"), 1);
        }
        QCOMPARE(readAll(file), before);
    }

    void badFilesThrow_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("malformed") << QByteArray("<r><a></r>") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void badFilesThrow()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        const QString file = path("bad.xml");
        // Removed first because every row uses the same name; the "missing" row then has no file
        // at all.
        QFile::remove(file);
        if (create) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // The constructor itself throws, before any other call.
        QVERIFY_THROWS_EXCEPTION(TError, TXmlHelper(file, xhm_read_file));
    }

    // Elements nested without end must be refused with a message, not
    // exhaust the stack of whoever reads the file.
    void deepNestingIsRefused_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        // Exactly kMaxDepth levels must load, survive SaveToFile and load again from the copy, so
        // writing a deep document must not fail either.
        QTest::newRow("at the limit") << TXmlHelper::kMaxDepth << true;
        QTest::newRow("one beyond") << TXmlHelper::kMaxDepth + 1 << false;
        // Far beyond the limit, so reading must stop early instead of recursing through every
        // level.
        QTest::newRow("70,000 levels") << 70000 << false;
    }

    void deepNestingIsRefused()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        const QString file = path("deep.xml");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // depth nested a elements, each carrying x="1", with the text v at the innermost level.
        f.write("<?xml version=\"1.0\"?>" + QByteArray("<a x=\"1\">").repeated(depth) + "v" +
                QByteArray("</a>").repeated(depth));
        f.close();
        try {
            TXmlHelper read(file, xhm_read_file);
            // Reached only when the constructor did not throw.
            QVERIFY(accepted);
            // The root's attribute shows the document was really parsed.
            QCOMPARE(read.getAttribute(read.RootNode(), "x", ""), QString("1"));
            read.SaveToFile(path("deep-copy.xml"));
            TXmlHelper copy(path("deep-copy.xml"), xhm_read_file);
        } catch (const TError &error) {
            QVERIFY2(!accepted, qPrintable(error.message()));
            // The message names the file and the limit.
            QVERIFY(error.message().contains(file));
            QVERIFY(error.message().contains(QString::number(TXmlHelper::kMaxDepth)));
        }
    }

    // Whatever text a caller hands over, the written file reads back, with
    // its carriage returns; characters XML cannot hold are left out.
    void writtenTextReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        // XML readers turn CR LF and a lone CR into LF, so these rows check that every carriage
        // return, also at either end of a value, comes back.
        QTest::newRow("CR LF") << "one\r\ntwo"
                               << "one\r\ntwo";
        QTest::newRow("CR alone, at both ends") << "\rmid\r"
                                                << "\rmid\r";
        QTest::newRow("blank lines") << "a\r\n\r\nb\n"
                                     << "a\r\n\r\nb\n";
        // A CDATA terminator next to CR LF in the same value.
        QTest::newRow("CR LF and CDATA terminator") << " ]]>\r\n "
                                                    << " ]]>\r\n ";
        // Form feed, NUL, escape and vertical tab are not characters XML 1.0 allows, so they are
        // dropped rather than making the file unreadable.
        QTest::newRow("form feed") << "page\fnext"
                                   << "pagenext";
        QTest::newRow("NUL, escape, vertical tab")
            << QString("a") + QChar(0) + "b" + QChar(0x1b) + "c" + QChar(0xb) + "d"
            << "abcd";
        // U+FFFE and U+FFFF are non-characters and a lone high surrogate is no valid character;
        // all three are dropped.
        QTest::newRow("non-characters and lone surrogate")
            << QString("x") + QChar(0xFFFE) + "y" + QChar(0xFFFF) + "z" + QChar(0xD800) + "w"
            << "xyzw";
        // A high and a low surrogate together form one valid character, so the pair is kept, and
        // so is the tab.
        const QString tabAndPair = QString("\t") + QChar(0xD83D) + QChar(0xDE00);
        QTest::newRow("tab and surrogate pair kept") << tabAndPair << tabAndPair;
    }

    void writtenTextReadsBack()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        const QString file = path("text.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            QDomElement root = xml.CreateRoot("r");
            xml.AddValue(xml.AddEmptyNodeToRoot("added"), value);
            xml.ChangeValue(xml.AddNodeWithValueToRoot("changed", "old"), value);
            // Attribute values get the same check; XML attribute normalization would otherwise
            // turn CR, LF and tab into spaces.
            xml.AddAttribute(root, "attribute", value);
            xml.Save();
        }
        TXmlHelper read(file, xhm_read_file);
        const QDomElement root = read.RootNode();
        QCOMPARE(read.getValueOfChild(root, "added"), readBack);
        QCOMPARE(read.getValueOfChild(root, "changed"), readBack);
        QCOMPARE(read.getAttribute(root, "attribute", "absent"), readBack);

        // A read file written back keeps them too.
        read.SaveToFile(path("text-again.xml"));
        TXmlHelper again(path("text-again.xml"), xhm_read_file);
        QCOMPARE(again.getValueOfChild(again.RootNode(), "added"), readBack);
    }

    // A document given up half-way must not replace the good file.
    void abandonedWriteKeepsPreviousFile()
    {
        const QString file = path("keep.xml");
        {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            xml.AddNodeWithValueToRoot("v", "good");
        }
        const QByteArray good = readAll(file);
        try {
            TXmlHelper xml(file, xhm_write_file);
            xml.CreateRoot("r");
            xml.AddNodeWithValueToRoot("v", "partial");
            // Marks the document as given up, so destroying the helper does not write it.
            xml.Abandon();
            // The throw destroys the helper during unwinding, as a real failed build would.
            throw TError("building failed");
        } catch (const TError &) {
        }
        QCOMPARE(readAll(file), good);
    }

    void unwritableTargetThrowsAndKeepsNothing()
    {
        // The folder does not exist, so the file cannot be created.
        TXmlHelper xml(path("no-such-folder/x.xml"), xhm_write_file);
        xml.CreateRoot("r");
        QVERIFY_THROWS_EXCEPTION(TError, xml.Save());
        // A failed save leaves no file, not even a partial one, at the target path.
        QVERIFY(!QFile::exists(path("no-such-folder/x.xml")));
    }
};

// Provides main with a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestXmlHelper)
#include "tst_xmlhelper.moc"
