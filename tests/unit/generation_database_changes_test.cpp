// The run's summary of what it sends to the database: the queued changes of each table, named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "generation/DatabaseChanges.h"
#include "model/MyDB.h"

namespace dravona {
namespace {

// Builds one table's queued changes. The defaults stand for a table with no former name and an
// unchanged primary key. The key flag is not worked out from the SQL, so a case that queues DROP
// PRIMARY KEY has to pass true as well.
RunTouchedMembers::Table table(const std::string& name, const std::string& alter, const std::string& original = "",
                               bool pkChanged = false) {
    RunTouchedMembers::Table t;
    t.name = name;
    t.alterSQL = alter;
    t.originalName = original;
    t.pkChanged = pkChanged;
    return t;
}

TEST(DatabaseChangesLines, EachTableWithQueuedChangesIsNamedWithWhatChanges) {
    // The statements carry this placeholder in place of a table name, so the names in the expected
    // lines can only come from the entries themselves.
    const std::string head = "ALTER TABLE `%%TABLENAME%%` ";
    RunTouchedMembers queued;
    // Statements end in ";;", with or without blanks around it. The default 'a;;b' holds the same
    // two characters inside quotes, where they must not split the statement.
    queued.tables = {
        table("untouched", ""),
        table("customers", head + "CHANGE `name` `full_name` VARCHAR(40) NULL DEFAULT 'a;;b' ;; " + head +
                               "ADD `email` VARCHAR(40) NULL ;;" + head + "CHANGE `phone` `phone` VARCHAR(20) NULL ;; " +
                               head + "CHANGE `phone` `phone` VARCHAR(30) NULL ;;" + head + "DROP `notes`;;" + head +
                               "ADD UNIQUE `email_unique` (`email`);;",
              "clients"),
        table("orders", head + "ADD INDEX (`id`);;" + head + "DROP PRIMARY KEY;;" + head + "CHANGE `code` `code` INT NOT NULL ;;",
              "", true),
        table("renamed_only", "", "old_name"),
        // a column added, then changed; a column renamed, then changed; two columns dropped
        table("items", head + "ADD `size` INT NULL ;;" + head + "CHANGE `size` `size` BIGINT NULL ;;" + head +
                           "CHANGE `a` `b` INT NULL ;;" + head + "CHANGE `b` `b` BIGINT NULL ;;" + head + "DROP `x`;;" +
                           head + "DROP `y`;;" + head + "DROP `z`;;"),
        // a new field named: added under its name; a column renamed twice; a renamed column dropped;
        // a column added and dropped again
        table("flow", head + "ADD `field1` VARCHAR(40) NULL ;;" + head + "CHANGE `field1` `email` VARCHAR(40) NULL ;;" +
                          head + "CHANGE `p` `q` INT NULL ;;" + head + "CHANGE `q` `r` INT NULL ;;" + head +
                          "CHANGE `s` `t` INT NULL ;;" + head + "DROP `t`;;" + head + "ADD `tmp` INT NULL ;;" + head +
                          "DROP `tmp`;;"),
    };
    // Lines follow the order of the tables, and "untouched" gets none. Within a line the parts
    // have a fixed order whatever the order of the SQL: table rename, column renames, changes,
    // additions, removals, keys. Steps on one column fold into their net effect: p to q to r reads
    // as p renamed to r, s renamed to t and then dropped is reported as s, and tmp, added and
    // dropped again, vanishes. The names in the second argument come last.
    EXPECT_EQ(databaseChangesLines(queued, {"archive"}),
              (std::vector<std::string>{
                  "Table customers: renamed from clients; column name renamed to full_name; column phone changed; column "
                  "email added; column notes removed with what it holds; keys changed.",
                  "Table orders: column code changed; primary key changed.",
                  "Table renamed_only: renamed from old_name.",
                  "Table items: column a renamed to b; column size added; columns x, y and z removed with what they hold.",
                  "Table flow: column p renamed to r; column email added; column s removed with what it holds.",
                  "Table archive: no longer in the project, so the application serves it to nobody.",
              }));
    EXPECT_TRUE(databaseChangesLines(RunTouchedMembers{}).empty());
}

// The tables whose pages an earlier run wrote, that the project no longer has under their name or
// as a renamed table's former name.
TEST(DatabaseChangesLines, TablesNoLongerServedAreThoseWhosePagesAnEarlierRunWrote) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("dravona-served-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // mine_view.php is on disk but left out of the recorded set below, so it must not be reported.
    for (const char* file : {"kept_view.php", "gone_view.php", "former_view.php", "mine_view.php", "also_gone_view.php",
                             "gone_dml.php", "membership_profile.php"})
        std::ofstream(folder / file) << "x";
    MyDB project;
    project.Tables.Add("Kept", "kept");
    // Without this former name, former_view.php would count as the page of a table that is gone.
    project.Tables.Add("Renamed", "renamed")->OriginalName = "former";
    const std::set<std::string> recorded = {"kept_view.php", "gone_view.php", "former_view.php", "also_gone_view.php",
                                            "gone_dml.php", "membership_profile.php"};
    // gone_dml.php adds no second "gone", and membership_profile.php names no table. The
    // comparison depends on order: also_gone comes first although its file was created later.
    EXPECT_EQ(tablesNoLongerServed(folder.string(), project,
                                   [&](const std::string& rel) { return recorded.count(rel) > 0; }),
              (std::vector<std::string>{"also_gone", "gone"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace dravona
