#pragma once
// The fixture of the tests that drive the designer's main window: a fresh folder of its own for each
// test (see freshDesignerFolder), no open project, and the questions and file choosers answered by
// the test instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QSize>
#include <QTreeWidget>

#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/Ask.h"
#include "desktop/frmMain.h"
#include "model/MyDB.h"
#include "project/Paths.h"
#include "project/Settings.h"
#include "tests/desktop/TestApplication.h"
#include "tests/support/TestProject.h"

namespace dravona {

class DesignerTest : public ::testing::Test {
protected:
    // `prefix` names the test's folder.
    explicit DesignerTest(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        dir = freshDesignerFolder(prefix_);
        db.reset();
        projectSaved = true;
        // Every question is noted and answered with the next of `answers`, No when there is none.
        setQuestionAnswerer([this](const QString& text) {
            questions.push_back(text.toStdString());
            if (answers.empty()) return QMessageBox::No;
            const QMessageBox::StandardButton a = answers.front();
            answers.pop_front();
            return a;
        });
        // A file chooser answers `saveAs` when it asks where to save, `toOpen` when it asks what to open.
        setFileChooser([this](bool save) { return QString::fromStdString(save ? saveAs : toOpen); });
    }
    void TearDown() override {
        setQuestionAnswerer({});
        setFileChooser({});
        db.reset();
        testSettings().setSettingsFilePath("");
        setInstallationFolder("");
        std::filesystem::remove_all(dir);
    }
    // A started main window of the given size with a copy of the example project open.
    void start(frmMain& main, QSize size = QSize(1200, 800)) {
        ASSERT_TRUE(main.startUp());
        main.showNormal();
        main.resize(size);
        project = (dir / "orders.vnx").string();
        std::filesystem::copy_file(std::string(DRAVONA_INSTALLATION) + "/examples/orders.vnx", project,
                                   std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(main.openProjectFile(project));
        main.activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(main.isActiveWindow());
    }

    // Every node of `tree`, each before its children, from the top.
    static std::vector<QTreeWidgetItem*> allNodes(QTreeWidget* tree) {
        std::vector<QTreeWidgetItem*> nodes;
        std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
            nodes.push_back(n);
            for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
        return nodes;
    }

    // The first line where two project texts part, with the table or field it belongs to.
    static std::string difference(const std::string& a, const std::string& b) {
        std::istringstream x(a), y(b);
        std::string l, r, owner;
        while (std::getline(x, l)) {
            if (!std::getline(y, r)) return "more lines: " + l;
            if (l.find("<name>") != std::string::npos) owner = l;
            if (l != r) return owner + ": " + l + " became " + r;
        }
        return std::string("fewer lines");
    }

    std::filesystem::path dir;
    std::string project, toOpen, saveAs;
    std::vector<std::string> questions;
    std::deque<QMessageBox::StandardButton> answers;

private:
    std::string prefix_;
};

}  // namespace dravona
