#pragma once
// The player's whole save game: identity fields and one record per feature.
// Exactly one document is current; it is created on first access from the
// stored text "key_player_progress" or new from the configuration. Screens,
// popups and battles read and change the player's state only through the
// static operations of this class and of its feature records.
//
// Saving: every change saves locally (one text conversion at a time on a worker
// thread; requests meanwhile, or while saving is blocked, fold into one
// follow-up). Each save belongs to its document: a save of a document that
// `Set` or `Clear` dropped never writes. The cloud push compares the saved
// document with the last accepted snapshot (LastProgressUpdate) and creates the
// cloud item or sends the changed paths as one generation-conditioned update;
// a refused update puts this document in the behind state. The answer of a
// push belongs to the document it pushed: one that arrives after `Set` or
// `Clear` changes neither the snapshot nor the behind state (and the cloud
// client keeps the generation of the state installed since).
//
// A stored text that does not parse or map is kept aside under a key of its
// own ("key_player_progress_corrupt", then "..._2", ...), logged, and the
// document is recovered from the snapshot when that reads, else started new
// with the snapshot reset (so its first push is a create the cloud refuses
// over an existing item, never a diff over it).
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/enums/ItemType.h"
#include "config/enums/PlayerTaskType.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/Record.h"
#include "platform/engine/Event.h"
#include "progress/AheadOfPlayers.h"
#include "progress/OnlineServices.h"
#include "progress/ProgressTypes.h"
#include "progress/records/FeatureRecords.h"
#include "progress/records/General.h"
#include "progress/records/Quests.h"
#include "progress/records/Skills.h"
#include "progress/records/Talents.h"
#include "progress/records/Towers.h"
#include "progress/records/Tutorial.h"
#include "progress/records/Unlocks.h"

namespace Data
{
class Skill;
}

namespace Ravik
{

class Progress : public std::enable_shared_from_this<Progress>
{
  public:
    using General = ProgressRecords::General;
    using Quests = ProgressRecords::Quests;
    using Towers = ProgressRecords::Towers;
    using Items = ProgressRecords::Items;
    using Skills = ProgressRecords::Skills;
    using Talents = ProgressRecords::Talents;
    using LootBoxes = ProgressRecords::LootBoxes;
    using TreasureChests = ProgressRecords::TreasureChests;
    using BattlePass = ProgressRecords::BattlePass;
    using ProgressRewards = ProgressRecords::ProgressRewards;
    using DailyRewards = ProgressRecords::DailyRewards;
    using AFKRewards = ProgressRecords::AFKRewards;
    using DailyTasks = ProgressRecords::DailyTasks;
    using Achievements = ProgressRecords::Achievements;
    using Tutorial = ProgressRecords::Tutorial;
    using Unlocks = ProgressRecords::Unlocks;
    using Monsters = ProgressRecords::Monsters;
    using MonthlyCards = ProgressRecords::MonthlyCards;
    using FreePacks = ProgressRecords::FreePacks;
    using AheadOfPlayers = Ravik::AheadOfPlayers;
    using Purchases = ProgressRecords::Purchases;
    using ItemPtr = std::shared_ptr<Items::Item>;
    using SaveCallback = std::function<void(const Kelvo::JSON::JSONClassPtr&)>;
    using SyncCallback = std::function<void(ServerSyncResult)>;

    static constexpr const char* KeyPlayerProgress = "key_player_progress";
    static constexpr const char* KeyCorruptProgress = "key_player_progress_corrupt";
    static constexpr const char* BuildVersionKey = "buildVersion";
    static constexpr const char* BuildSubversionKey = "buildSubversion";
    static constexpr const char* BuildRevisionKey = "buildRevision";
    static constexpr const char* BuildCodeKey = "buildCode";
    static constexpr const char* NameFormat = "Wanderer_{0}";
    static constexpr const char* DefaultPowerId = "default";

    static constexpr const char* DropEntityNullText = "Progress.AddInitialEquipment. Drop entity is null.";
    static constexpr const char* DropEntityNoItemText = "Progress.AddInitialEquipment. Drop entity [{0}] generated no item.";
    static constexpr const char* TokenNoDropText = "Error: Item Token didn't drop anything!";
    static constexpr const char* TokenAddFailedText = "Error: adding item from item token!";
    static constexpr const char* ItemSourceMissingText = "Progress.AddItems() item [{0}] has no content record!";
    static constexpr const char* TaskCountBelowOneText = "Progress.AddTaskProgress({0}, {1}, {2}) count bellow 1.";
    static constexpr const char* UnimplementedText = "Error: Unimplemented[{0}].";
    static constexpr const char* CorruptStoredText =
        "Progress: the stored progress cannot be read ({0}); it is kept under [{1}]";
    static constexpr const char* RecoveredFromSnapshotText =
        "Progress: recovered from the last document the cloud accepted";
    static constexpr const char* StartedNewText = "Progress: started a new progress; its first push creates";
    static constexpr const char* SaveFailedText = "Progress.Save() failed: {0}";
    static constexpr const char* SaveDroppedText = "Progress.Save() of a replaced progress dropped";
    static constexpr const char* AlreadyExistsText =
        "Player progress already exists on server! Run from Bootstrap with server sync on.";
    static constexpr const char* PushConditionFailedText =
        "Progress.saveToServer() push condition failed! Needs to pull progress fresh";
    static constexpr const char* BehindBackupText =
        "Progress: the cloud holds a newer copy; this document is kept under [{0}]";
    static constexpr const char* SaveToServerSuccessfulText = "Progress.SaveToServer.Succesful[{0}]";
    static constexpr const char* PushFailedText = "Progress.SaveToServer() failed: {0}";
    static constexpr const char* ItemTooLargeText =
        "the save takes {0} bytes as a cloud item, more than the database stores; it was not sent";
    static constexpr const char* PushOfReplacedText =
        "Progress.SaveToServer(): the push of a replaced progress succeeded; the snapshot stays the new progress's";
    static constexpr const char* SnapshotCorruptText =
        "Progress.SaveToServer(): the last accepted document cannot be read ({0}); the whole document is sent as "
        "an update";

    // --- The current document -------------------------------------------
    // Loads or creates it when there is none, refreshes it and saves when the
    // refresh changed something.
    static Progress& instance();
    static Progress& Get() { return instance(); }
    // The held current document (null while none is loaded).
    static std::shared_ptr<Progress> Current();
    // The stored setting "key_player_progress" exists (creates nothing).
    static bool HasLocalProgress();

    static std::string Identification();
    static Ravik::PlayerType PlayerType();
    static bool IsCheat();
    static std::string Name();
    static void SetName(std::string value);
    static std::string Country();
    static void SetCountry(std::string value);
    static std::string Icon();
    static void SetIcon(std::string value);
    static PlayerGender Gender();
    static void SetGender(PlayerGender value);
    static int32_t PlayerPower();

    // Runs the refresh of the current document; does not save.
    static void Refresh();
    // Installs another document; the snapshot becomes "{}" (resetLastState) or
    // the installed document as serialised. Then refreshes and saves it.
    static void Set(std::shared_ptr<Progress> progress, bool resetLastState);
    // Forgets all local progress.
    static void Clear(ClearPurpose purpose);
    // Counts a player action for daily tasks and achievements.
    static bool AddTaskProgress(PlayerTaskType type, int32_t count, bool autoSave);
    // {"progress": the current document, "lastProgress": the snapshot}.
    static std::string GetDiffData();
    // Drops the current document; storage stays.
    static void Unload();
    // The stored text, or "" when none.
    static std::string GetRaw();

    // While true, unforced saves only mark a follow-up; false runs it.
    static bool BlockSaving();
    static void SetBlockSaving(bool value);
    // Pushes the current document; the callback gets one result on a later
    // main-thread turn.
    static void SaveToServer(SyncCallback callback = {});
    // What a push sends to turn the cloud item (`snapshot`) into `saved`,
    // given their diff: the diff itself, or every top-level member whole when
    // the diff has no update form (the root entry) or its expression is
    // longer than the database takes.
    static std::vector<DiffPath> UpdateChanges(const Kelvo::JSON::JSONClassPtr& snapshot,
                                               const Kelvo::JSON::JSONClassPtr& saved, std::vector<DiffPath> diff,
                                               OnlineServices& services);
    // Raised when the cloud refused an update because its copy is newer.
    static Engine::Event<>& OnProgressUpdateFailed();
    // Every count that passes AddTaskProgress's checks, as the daily tasks and
    // achievements receive it.
    static Engine::Event<PlayerTaskType, int32_t>& OnTaskProgressCounted();

    // --- Raid -------------------------------------------------------------
    // The raid player lives beside the documents (Set and Clear keep it) and
    // is built through the raid services the battle installs.
    static constexpr const char* RaidAlreadyStartedText = "Progress.RaidStart() already started!";
    static constexpr const char* RaidNotStartedText = "Progress.Raid({0}) NOT started!";
    static constexpr const char* RaidEndNotStartedText = "Progress.RaidEnd() NOT started!";
    static constexpr const char* RaidNoLevelText = "Progress.Raid({0}) level NOT found!";
    static constexpr const char* RaidNoWavesText = "Progress.Raid({0}) waves could NOT be generated!";
    static constexpr const char* RaidNothingDroppedText = "Progress.Raid({0}) nothing dropped; no stamina spent";
    static bool IsRaidStarted();
    static void RaidStart();
    // One raid of the completed level `lid`: its monsters' drops rolled with
    // the raid player's bonuses, stacked, granted for raidStaminaCost stamina.
    // False, with nothing spent or granted, without a raid player, for an
    // unknown level, too little stamina or a raid that drops nothing.
    static bool Raid(const std::string& lid, std::vector<ItemPtr>& rewards);
    static void RaidEnd();

    // --- Instance operations --------------------------------------------
    static std::shared_ptr<Progress> InitalizeNew();
    // A new item of the configuration's first item of that type (fresh id).
    static ItemPtr GenerateItem(Data::ItemType type, int32_t count);
    bool refresh();
    // Grants every item; appends what reached the player to createdItems.
    bool AddItems(std::vector<ItemPtr>* createdItems, const std::vector<ItemPtr>& items);
    int32_t _PlayerPower() const;
    // Skill cards: what the skill level-up asks of the inventory. The count of
    // the first SkillMaterial entry of that content skill, and removing from it
    // (false, nothing taken, when it holds fewer).
    int32_t SkillCardCount(const Data::Skill& skill) const;
    bool RemoveSkillCards(const Data::Skill& skill, int32_t count);
    void Save(bool force = false, SaveCallback callback = {});
    void _SaveToServer(SyncCallback callback);
    void PushAgain(const SyncCallback& callback);
    // The document's JSON tree without the build keys.
    Kelvo::JSON::JSONClassPtr ToJSON() const;
    // Reads a document (the build keys are ignored); raises the mapping's
    // exceptions for text that does not parse or map, and an error for text
    // that is not UTF-8; null for no document.
    static std::shared_ptr<Progress> FromText(std::string_view text);

    General& general() { return general_; }
    const General& general() const { return general_; }
    Items& items() { return items_; }
    Quests& quests() { return quests_; }
    Skills& skills() { return skills_; }
    Talents& talents() { return talents_; }
    Towers& towers() { return towers_; }
    Unlocks& unlocks() { return unlock_; }
    Tutorial& tutorial() { return tutorial_; }
    AFKRewards& afkRewards() { return afkChestRewards_; }
    DailyRewards& dailyRewards() { return dailyRewards_; }
    const DailyRewards& dailyRewards() const { return dailyRewards_; }
    DailyTasks& dailyTasks() { return dailyTasks_; }
    Achievements& achievements() { return achievements_; }
    Monsters& monsters() { return monsters_; }
    LootBoxes& lootBoxes() { return lootBoxes_; }
    TreasureChests& treasureChests() { return treasureChests_; }
    BattlePass& battlePass() { return battlePass_; }
    ProgressRewards& progressRewards() { return progressRewards_; }
    MonthlyCards& monthlyCards() { return monthlyCards_; }
    FreePacks& freePacks() { return freePacks_; }
    bool IsSaving() const { return isSaving; }
    bool IsServerSyncing() const { return isServerSyncing; }
    bool IsBehind() const { return isBehindBlockPushing; }
    // Where the first refusal as behind kept this document; empty before one.
    const std::string& BehindBackupKey() const { return behindBackupKey; }

    Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

  private:
    enum class PushPlan
    {
        UpToDate,
        Simulated,
        Create,
        Update,
        Failed,
    };
    struct PushWork;

    static std::shared_ptr<Progress>& Held();
    static std::shared_ptr<Progress> Load();
    static std::shared_ptr<Progress> Recover(const std::string& storedText, const std::string& why);
    void StartSave(bool force);
    void CompleteSave(bool force, std::optional<std::string> text, Kelvo::JSON::JSONClassPtr object,
                      std::string error);
    // `replacements` is the count of Set and Clear calls when the push began.
    void ContinuePush(const Kelvo::JSON::JSONClassPtr& saved, SyncCallback callback, uint64_t replacements);
    // `savedAt`: the count of completed saves when the push took `saved`.
    void FinishPush(bool success, const Kelvo::JSON::JSONClassPtr& saved, uint64_t savedAt,
                    const SyncCallback& callback, uint64_t replacements);
    void ReportPush(ServerSyncResult result, const SyncCallback& callback);

    std::optional<std::string> identification;
    std::optional<std::string> name;
    std::optional<std::string> avatar;
    std::optional<std::string> country;
    std::optional<std::string> platform;
    std::optional<std::string> powerId;
    int32_t power = 0;
    Ravik::PlayerType type = Ravik::PlayerType::Unset;
    PlayerGender gender = PlayerGender::Unset;
    bool isCheat = false;
    General general_;
    Quests quests_;
    Towers towers_;
    Items items_;
    Skills skills_;
    Talents talents_;
    LootBoxes lootBoxes_;
    TreasureChests treasureChests_;
    BattlePass battlePass_;
    ProgressRewards progressRewards_;
    DailyRewards dailyRewards_;
    AFKRewards afkChestRewards_;
    DailyTasks dailyTasks_;
    Achievements achievements_;
    Tutorial tutorial_;
    Unlocks unlock_;
    Monsters monsters_;
    MonthlyCards monthlyCards_;
    FreePacks freePacks_;

    // Run-time state, never stored.
    bool blockSaving = false;
    bool isSaving = false;
    bool saveRequired = false;
    std::vector<SaveCallback> saveCallback;
    bool isBehindBlockPushing = false;
    std::string behindBackupKey;
    bool isServerSyncing = false;
    // Saves of this document written so far: while it has not moved on since
    // a push took its object, the stored text is that object's (the snapshot
    // takes it instead of converting the object again).
    uint64_t completedSaves = 0;

    KELVO_RECORD(Progress, KELVO_FIELD(identification, Private, KeyName()), KELVO_FIELD(name, Private, KeyName()),
                 KELVO_FIELD(avatar, Private, KeyName()), KELVO_FIELD(country, Private, KeyName()),
                 KELVO_FIELD(platform, Private, KeyName()), KELVO_FIELD(powerId, Private, KeyName()),
                 KELVO_FIELD(power, Private, KeyName()), KELVO_FIELD(type, Private, KeyName()),
                 KELVO_FIELD(gender, Private, KeyName()), KELVO_FIELD(isCheat, Private, KeyName()),
                 Field("general", &Progress::general_, Private, KeyName()),
                 Field("quests", &Progress::quests_, Private, KeyName()),
                 Field("towers", &Progress::towers_, Private, KeyName()),
                 Field("items", &Progress::items_, Private, KeyName()),
                 Field("skills", &Progress::skills_, Private, KeyName()),
                 Field("talents", &Progress::talents_, Private, KeyName()),
                 Field("lootBoxes", &Progress::lootBoxes_, Private, KeyName()),
                 Field("treasureChests", &Progress::treasureChests_, Private, KeyName()),
                 Field("battlePass", &Progress::battlePass_, Private, KeyName()),
                 Field("progressRewards", &Progress::progressRewards_, Private, KeyName()),
                 Field("dailyRewards", &Progress::dailyRewards_, Private, KeyName()),
                 Field("afkChestRewards", &Progress::afkChestRewards_, Private, KeyName()),
                 Field("dailyTasks", &Progress::dailyTasks_, Private, KeyName()),
                 Field("achievements", &Progress::achievements_, Private, KeyName()),
                 Field("tutorial", &Progress::tutorial_, Private, KeyName()),
                 Field("unlock", &Progress::unlock_, Private, KeyName()),
                 Field("monsters", &Progress::monsters_, Private, KeyName()),
                 Field("monthlyCards", &Progress::monthlyCards_, Private, KeyName()),
                 Field("freePacks", &Progress::freePacks_, Private, KeyName()))
};

} // namespace Ravik
