// The point database: coordinates of survey points with their history, kept
// in flat files per kind of point in one folder per location. A caller makes a
// Databases object for an operation, calls one or two methods and drops it.
//
// Folder paths are native paths ending with "/" (or "\"); every file name is
// the folder followed by the file's own name. Failures are thrown as DbError.
#pragma once

#include "DbError.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marlbank {

enum Dimension : int32_t { dbDim1 = 1, dbDim2 = 2, dbDim3 = 3, dbDimI = 4 };
enum Units : int32_t { dbMeters = 1, dbInches = 2, dbFeet = 3 };

// One stored record of one point; a plain value.
struct DBRecord {
    std::string Key;
    std::string PointName;
    std::string SurveyDate;
    double ZCoord = 0;
    double XCoord = 0;
    double Elevation = 0;
    double Phi = 0;
    double ZError = 0;
    double XError = 0;
    double ElevError = 0;
    double Yaw = 0;
    double Pitch = 0;
    int32_t UpdateRef = 0;
    int32_t PrevRecord = 0;
};

using DBRecordPtr = std::shared_ptr<DBRecord>;

// A value as Update stores it in its field of the kind's record: with the
// field's decimals where they fit, else rounded to as many as the field
// holds (a grid coordinate of 1,000,000 m or more keeps four of its five,
// a negative one of -1,000,000 m or less three).
struct StoredValue {
    double DBRecord::*member = nullptr;
    double value = 0;
    std::string text;   // the field's number; empty when its sign and integer digits do not fit (refused)
    int decimals = 0;   // kept
    int dropped = 0;    // of the field's decimals, rounded away
};

// The values of `values` that the kind stores, in the record's order.
std::vector<StoredValue> StoredValues(Dimension eType, const DBRecord& values);

namespace detail {
class Store;
}

// What a wait for another program's change of a database folder asks once
// it has gone on for two seconds, and again after each two more: true to
// wait on. The caller shows the user the box every wait for a folder's lock
// shows. Without one a wait stops there, as a program no user watches takes
// Cancel; a stopped wait raises 70 naming the folder ("The folder <path> is
// being changed by another program: waiting for it was cancelled, ...").
using LockWait = std::function<bool(const std::string& folder)>;

class Databases {
public:
    Databases();
    // Waits for another program's change of a folder as `wait` says.
    explicit Databases(LockWait wait);
    ~Databases();
    Databases(const Databases&) = delete;
    Databases& operator=(const Databases&) = delete;

    // ---- the collection: ordered, keys compared without case -------------
    int32_t Count() const;
    void Clear();
    // Position from 1 (error 9 outside 1..Count) or key (error 5 when absent).
    DBRecordPtr Item(long index) const;
    DBRecordPtr Item(const std::string& key) const;
    void Remove(long index);
    void Remove(const std::string& key);
    std::vector<DBRecordPtr>::const_iterator begin() const { return items_.begin(); }
    std::vector<DBRecordPtr>::const_iterator end() const { return items_.end(); }
    // Adds a record under its point name (error 457 when that key is taken).
    DBRecordPtr Add(const std::string& strPointName, const std::string& strSurveyDate, int32_t lngUpdateRef,
                    int32_t lngPrevRecord, double dblZCoord = 0, double dblXCoord = 0, double dblElevation = 0,
                    double dblPhi = 0, double dblZError = 0, double dblXError = 0, double dblElevError = 0,
                    double dblYaw = 0, double dblPitch = 0);

    // ---- search and update ------------------------------------------------
    void GetAll(const std::string& strPathName, Dimension eType);
    void Update(const std::string& strPathName, Dimension eType, const std::string& strPointName,
                const std::string& strSurveyDate, double dblZCoord = 0, double dblXCoord = 0,
                double dblElevation = 0, double dblPhi = 0, double dblZError = 0, double dblXError = 0,
                double dblElevError = 0, double dblYaw = 0, double dblPitch = 0);
    // No object (nullptr) when the point is not stored.
    DBRecordPtr Find(const std::string& strPathName, Dimension eType, const std::string& strPointName);
    // Names in elements 1..n, n as text in element 0; the names not stored
    // go to elements 1..m of astrNotFoundList with m in element 0.
    int32_t FindList(const std::string& strPathName, Dimension eType, const std::vector<std::string>& astrNameList,
                     std::vector<std::string>& astrNotFoundList);
    int16_t AddToRef(const std::string& strPathName, const std::string& strFileName, const std::string& strDate,
                     const std::string& strLocation, const std::string& strSurvey);

    // ---- retrieval listings: <strOutputPath><TYPE>.OUT ---------------------
    // `shownPath`: the folder as the listing's heading names it (the user's
    // drive form); empty, strPathName. The files are read from strPathName.
    void WriteList(const std::string& strPathName, Dimension eType, const std::vector<std::string>& astrNameList,
                   int32_t lngNameListNumber, std::vector<std::string>& astrNotFoundList, int32_t& lngNotFoundNumber,
                   const std::string& strOutputPath, const std::vector<double>& adblBias, Units eUnits,
                   const std::string& shownPath = {});
    void WriteHistoryList(const std::string& strPathName, Dimension eType, const std::vector<std::string>& astrNameList,
                          int32_t lngNameListNumber, std::vector<std::string>& astrNotFoundList,
                          int32_t& lngNotFoundNumber, const std::string& strOutputPath,
                          const std::vector<double>& adblBias, Units eUnits, const std::string& shownPath = {});

    // ---- a unit: several updates of one folder that land together ----------
    // BeginUnit locks the folder; Update and AddToRef on it then collect
    // their changes, and CommitUnit puts them in place as one. A unit not
    // committed (AbandonUnit, the object's end, a failed commit) changes
    // nothing. An operation of the unit that fails leaves the unit as it was.
    void BeginUnit(const std::string& strPathName);
    void CommitUnit();
    void AbandonUnit();

private:
    void add(DBRecordPtr rec);
    size_t positionOf(long index) const;
    size_t positionOf(const std::string& key) const;
    void writeListing(bool history, const std::string& path, Dimension eType, const std::vector<std::string>& names,
                      int32_t count, std::vector<std::string>& notFound, int32_t& notFoundCount,
                      const std::string& outputPath, const std::vector<double>& bias, Units units,
                      const std::string& shown);
    template <class Op>
    auto read(const std::string& path, Op op);
    template <class Op>
    auto write(const std::string& path, Op op);

    std::vector<DBRecordPtr> items_;
    std::map<std::string, DBRecordPtr> keys_;   // upper-cased key
    std::unique_ptr<detail::Store> unit_;
    LockWait wait_;
};

} // namespace marlbank
