#pragma once

// Rules of the task sheet that need no window: the form and its loading from
// a task, the checks of a save with the two planned times, the whole-task
// fields from the form, the record written from the form, the route-length
// suggestion, the query's match, the permission check and delete bodies and
// the grades the grade picker offers.

#include "app/model/records.h"
#include "app/net/wholetaskrequest.h"

#include <json/json.h>

#include <optional>
#include <string>
#include <vector>

namespace taskrules {

// The task form: the texts of the page's controls, with the whole task as
// its record holds it (what no control shows, such as the planned times and
// the plant's id, is built by the save). The contract's members are set by
// the contract picker and by loading a task.
struct TaskForm : WholeTaskFields {
    std::string startHour, endHour; // as typed
    std::string plant; // the plant area's name
    // The two date pickers as "%Y-%m-%d".
    std::string startDate, endDate;
};

// The texts of a task loaded into the form (the contract's, its customer's
// and its site's when they are known). The planned start and end give the
// hour texts and the dates (dates left as they are when q_time or z_time do
// not hold one). With bShown (a double click) the number is shown as "RWD" +
// number and an "ERP" task shows its own project name.
void LoadTask(const TaskRecord& task, bool bShown, TaskForm& form);

// The date of a planned time "Y-M-D h:m:s" (the part before its first
// blank) and its hour text (the time part before its first ":"); false when
// the text is empty.
bool SplitPlannedTime(const std::string& text, std::string& date, std::string& hour);

// A planned time: the date, one blank and the hour as "%2d:00:00" (the hour 8
// gives two blanks before "8:00:00").
std::string PlannedTime(const std::string& date, int hour);

// The checks of a save in their order; the first refusal's message, or
// empty. On success startHour and endHour receive the two hours.
std::string SaveRefusal(const TaskForm& form, int& startHour, int& endHour);

// The whole-task fields of the form with the built times, the plant marker's
// id and the delivered volume to send.
WholeTaskFields FieldsFromForm(const TaskForm& form, const std::string& qTime, const std::string& zTime,
    const std::string& plantId, const std::string& complete);

// The record's fields from the form (all but bianhao, ht_name, Complete,
// those only the server sets, startTime and the card).
void ApplyForm(TaskRecord& task, const TaskForm& form, const std::string& qTime, const std::string& zTime,
    const std::string& plantId);

// The suggested route length from the plant's centre to the site's centre,
// "%0.2f": only when the route length reads below 1.0, the plant is named,
// both markers exist by name and the distance is above 0.1 km.
std::optional<std::string> SuggestRouteLength(
    const std::string& distance, const std::string& plant, const std::string& site);

// The query's texts of a task: its contract's project name and that
// contract's customer's name, each empty when not known.
struct QueryTexts {
    std::string customer;
    std::string contract;
};
QueryTexts QueryTextsOf(const TaskRecord& task);
// Each non-empty filter is contained in its text.
bool QueryMatches(const QueryTexts& texts, const std::string& taskNumber, const std::string& customerFilter,
    const std::string& contractFilter, const std::string& numberFilter);

// The task number of a tree item's text: what follows its first "RWD"; empty
// when the text holds none.
std::string TaskNumberOfItem(const std::string& itemText);

// "renwudanguanli" permission check ("4") and delete ("3").
Json::Value CheckRequest(const std::string& number);
Json::Value DeleteRequest(const std::string& number);

// The grades the grade picker offers, in order.
const std::vector<std::string>& Grades();

} // namespace taskrules
