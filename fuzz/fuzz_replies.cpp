// The replies of one document that the client reads, and the texts that the
// page scripts return. The first byte picks the reader, the rest is the
// server's reply (converted back as the post does) or, for the page
// elements, two element values separated by a line feed:
//   0 the HTTP login;
//   1 a change notice's fetch of a customer, a contract, a task, a driver or
//     a vehicle, applied to the records of a small plant as the notice does;
//   2 "markTime", its times stored into a vehicle;
//   3 a reply read for its result and msg only (SetState, sorttime and the
//     other actions of the board and the record pages);
//   4 the marker page's elements "lat" (with a radius) and "zuoshang" and
//     "youxia".
#include "support/fuzzsupport.h"

#include "app/model/changenotice.h"
#include "app/model/loadapply.h"
#include "app/model/recordfields.h"
#include "app/model/recordlookup.h"
#include "app/model/records.h"
#include "app/model/sessionrules.h"
#include "app/net/postreply.h"
#include "app/support/scripttext.h"
#include "app/support/textutil.h"
#include "rules/markerrules.h"
#include "rules/tasklistrules.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace {

// The small plant's full load, read once (the alldata seed).
const std::string& Plant()
{
    static const std::string text = fuzz::ReadSeed(QUORLEN_FUZZ_PLANT);
    return text;
}

void Login(const std::string& text)
{
    const LoginReply login = ReadLoginReply(text);
    fuzz::Require(login.result == "success" || login.key.empty(), "only a successful login gives a key");
    fuzz::Require(login.error.empty() || login.result.empty(), "an unreadable reply is a refusal");
}

template <class Apply> void Guarded(Apply apply)
{
    // The notice's handler catches what a fetched record throws.
    try {
        apply();
    } catch (const std::exception&) {
    }
}

void ChangeFetch(const std::string& text)
{
    fuzz::ApplyAllData(Plant());
    Guarded([&] {
        if (const auto doc = ReadFetchedCustomer(text)) {
            CustomerRecord* customer = FindCustomer(g_pCustomerHead, doc->number);
            if (DecideNoticeApply("update", customer != nullptr) == NoticeApply::Create)
                customer = AppendCustomer();
            if (customer)
                FillCustomer(*customer, *doc);
        }
    });
    Guarded([&] {
        if (const auto doc = ReadFetchedContract(text)) {
            ContractRecord* contract = FindContract(doc->bianhao);
            if (!contract)
                contract = AppendContract();
            FillContract(*contract, *doc);
        }
    });
    Guarded([&] {
        if (const auto doc = ReadFetchedTask(text)) {
            TaskRecord* task = FindTask(g_pTaskHead, doc->bianhao);
            if (!task)
                task = AppendTask();
            (void)FillNoticeTask(*task, *doc);
        }
    });
    Guarded([&] {
        if (const auto doc = ReadFetchedDriver(text))
            (void)MakeDriverRow(*doc, "label");
    });
    Guarded([&] {
        if (const auto doc = ReadFetchedVehicle(text)) {
            VehicleRecord* vehicle = FindVehicle(doc->id);
            if (!vehicle)
                vehicle = AppendVehicle();
            fields::CopyFieldsBut<fields::VehicleState>(*doc, *vehicle, { "finishtime" });
        }
    });
    fuzz::FreeRecords();
}

void MarkTime(const std::string& text)
{
    const net::Reply reply = net::ReadReply(text);
    if (reply.outcome == net::Outcome::Unparsable)
        return;
    if (const std::optional<tasklists::CycleTimes> times = tasklists::ReadCycleTimes(reply.doc)) {
        VehicleRecord vehicle {};
        tasklists::StoreCycleTimes(vehicle, *times);
    }
}

void ResultAndMsg(const std::string& text)
{
    const net::Reply reply = net::ReadReply(text);
    fuzz::Require(reply.outcome != net::Outcome::PostFailed, "a reply read is no failed post");
    // A msg that was a text stays in strMsg beside a result that was not; only
    // a reply whose result and msg were both read gives its msg.
    fuzz::Require(
        reply.outcome != net::Outcome::Unparsable || reply.ReadMsg().empty(), "an unparsable reply has no msg");
    fuzz::Require(reply.outcome == net::Outcome::Unparsable || reply.result.has_value(), "a read reply has its result");
}

void PageElements(const std::string& values)
{
    const std::size_t cut = values.find('\n');
    const std::string first = values.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : values.substr(cut + 1);
    (void)markerrules::ReadPickedPoint(first);
    if (!markerrules::RadiusProblem(second))
        (void)markerrules::ImportCircle(first, second);
    (void)markerrules::ImportRectangle(first, second);
    (void)markerrules::ImportRectangle(first, std::nullopt);
    (void)markerrules::ImportRectangle(std::nullopt, second);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 5 == 4) {
        PageElements(raw);
        return 0;
    }
    std::string text;
    Utf8ToAnsi(raw, text);
    switch (data[0] % 5) {
    case 0:
        Login(text);
        break;
    case 1:
        ChangeFetch(text);
        break;
    case 2:
        MarkTime(text);
        break;
    case 3:
        ResultAndMsg(text);
        break;
    }
    return 0;
}
