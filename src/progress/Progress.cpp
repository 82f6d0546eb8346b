/*
 * Owns the player's progress document: loads or creates it on first use, fills in missing fields,
 * applies grants, saves it locally and pushes it to the cloud. A save builds a tree on the main
 * thread and its text on a worker; the completion stores the text and hands the tree to waiting
 * callbacks. A push is such a callback: a worker compares the saved tree with the last accepted
 * snapshot, then a create or update is sent, and success makes that tree the new snapshot. The
 * held pointer and a replacement counter keep late results away from a newer document.
 */
#include "progress/Progress.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/EquipmentHelpers.h"
#include "config/Item.h"
#include "config/ItemRarityHelper.h"
#include "config/RootSettings.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/NodePool.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/VersionHolder.h"
#include "foundation/services/NetworkDateTime.h"
#include "foundation/services/R.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Text.h"
#include "platform/WorkerPool.h"
#include "platform/storage/AppStorage.h"
#include "platform/storage/SettingsStore.h"
#include "progress/LastProgressUpdate.h"
#include "progress/OnlineServices.h"
#include "progress/ProgressBackup.h"
#include "progress/offers/ChapterPacks.h"
#include "progress/offers/DiscountPacks.h"
#include "progress/storage/AFKChestRewardsStorage.h"
#include "progress/storage/DailyRewardsStorage.h"
#include "progress/storage/DailyTasksStorage.h"

namespace Ravik
{

using Engine::StoredSettings;
using Kelvo::JSON::JSONClass;
using Kelvo::JSON::JSONClassPtr;
using Kelvo::JSON::JSONNode;
using Kelvo::JSON::JSONNodePtr;

namespace
{

// Absent and empty count alike, so refresh fills in a field stored as an empty text just as it
// does a missing one.
bool IsEmpty(const std::optional<std::string>& text)
{
    return !text || text->empty();
}

// Can be null, which the callers here test, so a document can be made and refreshed without a
// content configuration.
std::shared_ptr<Data::Configuration> Config()
{
    return RootSettings::Configuration();
}

// The content record of an owned item (its itemID).
std::shared_ptr<Data::Item> ItemSource(const Progress::Items::Item& item)
{
    return Progress::Items::Source(item);
}

// Hands an action to the main thread's next turn (results of a push are never
// delivered inside the call that asked for them).
void Later(std::function<void()> action)
{
    Engine::MainThread::Post(std::move(action));
}

// As a function-local static the event exists from its first use, so early subscribers do not
// depend on the initialisation order of other files.
Engine::Event<>& ProgressUpdateFailedEvent()
{
    static Engine::Event<> event;
    return event;
}

Engine::Event<PlayerTaskType, int32_t>& TaskCountedEvent()
{
    static Engine::Event<PlayerTaskType, int32_t> event;
    return event;
}

// A finished save's tree, dropped on a worker: freeing the tree of a large
// document takes milliseconds, and a tree built as one document (see
// StartSave) gives its memory back whole from any thread.
void DropOnWorker(JSONClassPtr tree)
{
    // A save that failed early brings no tree, and a task for it would wake a worker for nothing.
    if (!tree) return;
    // Moved, not copied, into the task: a reference left here would free the
    // tree on this thread whenever the worker is done with its own first.
    Engine::WorkerPool::Shared().Submit([tree = std::move(tree)]() mutable { tree.reset(); });
}

// What a completion leaves goes to the workers in one hand-over, made after
// any callbacks (which may keep the tree): the flush of the stored document
// (the disk write must not hold up the frame), then its tree and the text it
// replaced are freed there. A second hand-over from the same frame would wait
// on the worker the first has just woken.
void HandOverCompletion(bool written, JSONClassPtr tree, std::string replaced)
{
    // Nothing reached the store, so there is nothing to flush and only the tree is left to free.
    if (!written)
    {
        DropOnWorker(std::move(tree));
        return;
    }
    StoredSettings::FlushInBackground([tree = std::move(tree), replaced = std::move(replaced)]() mutable {
        tree = nullptr;
        replaced = std::string();
    });
}

// Counts the replacements of the local progress (Set and Clear). A push
// answered after one belongs to a document that is gone: its answer must not
// become the snapshot or the behind state of the document installed since.
uint64_t& Replacements()
{
    static uint64_t count = 0;
    return count;
}

// Every top-level member of `target` as a change, and every member only the
// source has as a removal: the update that turns the cloud item into target.
std::vector<DiffPath> WholeDocumentChanges(const JSONClassPtr& source, const JSONClassPtr& target)
{
    // With source {a, b} and target {b, c} the list is b and c as modified, even where b is equal
    // on both sides, then a as deleted.
    std::vector<DiffPath> changes;
    for (const auto& [key, node] : *target)
        changes.push_back({{std::string(key)}, node, PathState::Modified});
    // Without a source no removals can be worked out, so the list then holds only the members of
    // target.
    if (source)
        for (const auto& [key, node] : *source)
            if (!target->ContainsKey(key)) changes.push_back({{std::string(key)}, node, PathState::Deleted});
    return changes;
}

} // namespace

// The work of one push on a worker thread: its inputs and what it decided.
struct Progress::PushWork
{
    // The inputs and the save count are filled in on the main thread before the work is submitted,
    // Run writes the rest on the worker, and the completion reads it back on the main thread.
    // These phases do not overlap, so nothing here is locked.
    std::string snapshotText;
    JSONClassPtr saved;
    bool simulated = false;
    // Shared ownership keeps these services alive for the whole push, even if others are installed
    // while the worker is calling them.
    std::shared_ptr<OnlineServices> services;

    PushPlan plan = PushPlan::Failed;
    std::vector<DiffPath> changes;
    std::string error;
    bool snapshotCorrupt = false;
    // The count of completed saves when the push took its object.
    uint64_t completedSaves = 0;

    // Settles the plan in a fixed order: size limit, snapshot parse, diff, then the kind of write.
    // A standard exception ends here as a Failed plan with its text, so the completion still runs
    // and can release the push.
    void Run()
    {
        try
        {
            // A simulated push sends nothing, so the size limit does not concern it. A real one
            // over the limit stops before a diff is computed.
            if (!simulated)
                if (const std::optional<size_t> bytes = services->ItemOverLimit(saved))
                {
                    error = Engine::Format(ItemTooLargeText, *bytes);
                    plan = PushPlan::Failed;
                    return;
                }
            JSONClassPtr snapshot;
            // Parsing has its own handler because an unreadable snapshot does not end the push: it
            // goes on without a diff, while an exception elsewhere in Run makes the plan Failed.
            try
            {
                JSONNodePtr parsed = JSONNode::Parse(snapshotText);
                snapshot = parsed ? parsed->AsObject() : nullptr;
                if (!snapshot) throw std::runtime_error("not an object");
            }
            catch (const std::exception& e)
            {
                // The cloud item exists (a snapshot was stored): update it whole.
                snapshotCorrupt = true;
                error = e.what();
                changes = WholeDocumentChanges(nullptr, saved);
                plan = simulated ? PushPlan::Simulated : PushPlan::Update;
                return;
            }
            changes = services->ComputeDiff(snapshot, saved);
            // The order of these tests decides. An empty diff is up to date even in simulation,
            // and simulation comes before both kinds of write. A snapshot without members ("{}")
            // means that no push has been accepted yet, so the item is created; otherwise the
            // changes go out as an update.
            if (changes.empty())
                plan = PushPlan::UpToDate;
            else if (simulated)
                plan = PushPlan::Simulated;
            else if (snapshot->Count() == 0)
                plan = PushPlan::Create;
            else
            {
                changes = UpdateChanges(snapshot, saved, std::move(changes), *services);
                plan = PushPlan::Update;
            }
        }
        catch (const std::exception& e)
        {
            plan = PushPlan::Failed;
            error = e.what();
        }
    }
};

// Chooses between the exact diff and whole top-level members. If one number deep inside a member
// changed and the diff fits, only that path is sent. If the diff has a root entry or is too long,
// each member of saved goes whole, with removals for those only snapshot has.
std::vector<DiffPath> Progress::UpdateChanges(const JSONClassPtr& snapshot, const JSONClassPtr& saved,
                                              std::vector<DiffPath> diff, OnlineServices& services)
{
    // The root entry (every member changed) has no update form, and the
    // database refuses a long expression: send the members.
    const bool root =
        std::any_of(diff.begin(), diff.end(), [](const DiffPath& change) { return change.paths.empty(); });
    if (root || !services.UpdateFits(diff)) return WholeDocumentChanges(snapshot, saved);
    return diff;
}

// ---- Current document ------------------------------------------------------

Progress::Progress()
{
    // These four records are linked to the document that holds them here in the constructor,
    // before any other code can use them.
    quests_.link.Attach(*this);
    unlock_.link.Attach(*this);
    skills_.link.Attach(*this);
    talents_.link.Attach(*this);
}

// The one slot for the document in use. It is returned by reference so that instance, Set, Clear
// and Unload can change it in place, and CompleteSave compares against it to learn whether its own
// document is still the one in use.
std::shared_ptr<Progress>& Progress::Held()
{
    static std::shared_ptr<Progress> held;
    return held;
}

// Unlike instance, this never loads or creates a document, so it gives null before the first load
// and after Unload or Clear.
std::shared_ptr<Progress> Progress::Current()
{
    return Held();
}

// Loads the document on the first call, and again on the first call after Unload or Clear. A
// stored text that fails to load goes through Recover; with no stored text a new document is made.
Progress& Progress::instance()
{
    auto& held = Held();
    if (!held)
    {
        bool recovered = false;
        std::shared_ptr<Progress> loaded;
        if (StoredSettings::HasKey(KeyPlayerProgress))
        {
            const std::string text = StoredSettings::GetString(KeyPlayerProgress);
            try
            {
                loaded = FromText(text);
                if (!loaded) throw std::runtime_error("no document");
            }
            catch (const std::exception& e)
            {
                loaded = Recover(text, Kelvo::JSON::ErrorText(e));
                recovered = true;
            }
        }
        else
            loaded = InitalizeNew();
        // Installed before refresh runs, so that a call of instance from inside it gets this
        // document instead of loading a second one.
        held = loaded;
        // refresh stands first so that it runs for a recovered document too. A recovered one is
        // saved even when refresh changed nothing, because Recover has deleted its stored key.
        if (held->refresh() || recovered) held->Save();
    }
    return *held;
}

// Puts the unreadable text aside before anything can overwrite it, then returns the last accepted
// snapshot if that loads and has members, or else a new document. Installing the result is left to
// instance.
std::shared_ptr<Progress> Progress::Recover(const std::string& storedText, const std::string& why)
{
    // Earlier copies are kept: with the plain key and the one ending in _2 taken, this text goes
    // to the one ending in _3.
    std::string aside = KeyCorruptProgress;
    for (int n = 2; StoredSettings::HasKey(aside); ++n)
        aside = std::string(KeyCorruptProgress) + "_" + std::to_string(n);
    StoredSettings::SetString(aside, storedText);
    // With the key gone HasLocalProgress is false, so grants made by InitalizeNew below count no
    // tasks. Counting would call instance again while no document is held yet.
    StoredSettings::DeleteKey(KeyPlayerProgress);
    StoredSettings::Flush();
    Engine::Log::Error(Engine::Format(CorruptStoredText, why, aside));
    try
    {
        // An absent snapshot reads as "{}", which is a JSON object too and could load as a
        // document of defaults, so the member count is tested as well.
        auto snapshot = FromText(LastProgressUpdate::DataAsString());
        if (snapshot && LastProgressUpdate::Data()->Count() > 0)
        {
            Engine::Log::Warning(RecoveredFromSnapshotText);
            return snapshot;
        }
    }
    catch (const std::exception&)
    {
    }
    // The snapshot was of no use and is dropped, so the first push of the new document is compared
    // with "{}" and planned as a create.
    LastProgressUpdate::Clear();
    Engine::Log::Warning(StartedNewText);
    return InitalizeNew();
}

// Throws for a text that is not UTF-8, does not parse or is not a JSON object. Both callers take
// an exception as "this copy cannot be used" and turn to the next source.
std::shared_ptr<Progress> Progress::FromText(std::string_view text)
{
    // A text that is not UTF-8 would load and then fail every push.
    if (auto problem = Engine::Utf8Problem(text)) throw std::runtime_error(*problem);
    JSONNodePtr tree = JSONNode::Parse(text);
    if (!tree || !tree->AsObject()) throw std::runtime_error("the stored progress is not a JSON object");
    return Kelvo::JSON::Deserializer::Deserialize<Progress>(tree);
}

// Builds a first document: funds, tower, initial items, daily tasks, then refresh and save.
// Without a configuration the gold, gems, tower and items are skipped. The document is not
// installed here, and CompleteSave writes only the held one, so the caller has to install it
// before the save completes.
std::shared_ptr<Progress> Progress::InitalizeNew()
{
    auto progress = std::make_shared<Progress>();
    auto configuration = Config();
    if (configuration)
    {
        progress->general_._AddGold(configuration->general.gold);
        progress->general_._AddGems(configuration->general.gems);
    }
    progress->general_._AddStamina(progress->general_._StaminaMax());
    if (configuration)
        if (const auto& tower = configuration->general.defaultTower.Get())
            progress->towers_.SetSelectedTowerId(tower->id);
    std::vector<ItemPtr> initial;
    if (configuration)
        for (const auto& source : configuration->items.initialItemsSources)
        {
            const auto& table = source.Get();
            // A source that gives nothing costs only its own item: the error is logged and the
            // remaining ones are still granted.
            if (!table)
            {
                Engine::Log::Error(DropEntityNullText);
                continue;
            }
            auto item = table->Evaluate(*configuration, 0, 0, 1);
            if (!item)
            {
                Engine::Log::Error(Engine::Format(DropEntityNoItemText, table->ObjectName().empty() ? table->id : table->ObjectName()));
                continue;
            }
            initial.push_back(item);
        }
    progress->AddItems(nullptr, initial);
    progress->dailyTasks_.Initialize();
    progress->refresh();
    progress->Save();
    return progress;
}

// Asks the store and not the held document, so a new document counts as local progress only once
// its first save has been written.
bool Progress::HasLocalProgress()
{
    return StoredSettings::HasKey(KeyPlayerProgress);
}

// Like the other static getters, this loads or creates the document when none is held. An absent
// text reads as empty.
std::string Progress::Identification()
{
    return instance().identification.value_or("");
}

PlayerType Progress::PlayerType()
{
    return instance().type;
}

bool Progress::IsCheat()
{
    return instance().isCheat;
}

std::string Progress::Name()
{
    return instance().name.value_or("");
}

// Like the setters after it, this changes the held document and asks for an unforced save. While
// saving is blocked the request is only marked, and the end of the block runs it.
void Progress::SetName(std::string value)
{
    Progress& p = instance();
    p.name = std::move(value);
    p.Save();
}

std::string Progress::Country()
{
    return instance().country.value_or("");
}

void Progress::SetCountry(std::string value)
{
    Progress& p = instance();
    p.country = std::move(value);
    p.Save();
}

std::string Progress::Icon()
{
    return instance().avatar.value_or("");
}

void Progress::SetIcon(std::string value)
{
    Progress& p = instance();
    p.avatar = std::move(value);
    p.Save();
}

PlayerGender Progress::Gender()
{
    return instance().gender;
}

void Progress::SetGender(PlayerGender value)
{
    Progress& p = instance();
    p.gender = value;
    p.Save();
}

int32_t Progress::PlayerPower()
{
    return instance()._PlayerPower();
}

// Drops the answer and does not save, so whatever refresh changed stays in memory until the next
// save.
void Progress::Refresh()
{
    instance().refresh();
}

// Fills in missing identity fields, brings the records up to date and tells whether anything
// changed, which is how instance knows that a loaded document has to be saved again.
bool Progress::refresh()
{
    bool changed = false;
    if (IsEmpty(identification))
    {
        identification = Engine::Guid::NewText();
        changed = true;
    }
    if (IsEmpty(name))
    {
        name = Engine::Format(NameFormat, Kelvo::NetworkDateTime::UtcNow().Ticks() / 10000);
        changed = true;
    }
    if (IsEmpty(powerId))
    {
        powerId = DefaultPowerId;
        changed = true;
    }
    const std::string buildPlatform = Kelvo::VersionHolder::Platform();
    // The second test matters when the build's platform is itself empty: an absent value reads as
    // empty too and would otherwise stay absent.
    if (platform.value_or("") != buildPlatform || !platform)
    {
        platform = buildPlatform;
        changed = true;
    }
    if (type != PlayerType::Live)
    {
        type = PlayerType::Live;
        changed = true;
    }
    // The |= operator runs its right side even when changed is already true. A chain of || would
    // skip the talents and records after the first change.
    if (auto configuration = Config())
        for (const auto& talent : configuration->talents.talents) changed |= talents_.addTalent(talent);
    // Every record refreshes, whatever the others answered.
    changed |= skills_.refresh();
    changed |= quests_.refresh();
    changed |= dailyRewards_.refresh();
    changed |= dailyTasks_.refresh();
    changed |= lootBoxes_.refresh();
    changed |= treasureChests_.refresh();
    changed |= battlePass_.refresh();
    changed |= unlock_.refresh();
    changed |= towers_.Refresh(items_);
    return changed;
}

// Installs a document in place of the held one; null changes nothing. With resetLastState the
// snapshot becomes an empty object, so the next push is planned as a create. Without it the
// document itself counts as already accepted, and only what changes from here on is pushed.
void Progress::Set(std::shared_ptr<Progress> progress, bool resetLastState)
{
    if (!progress) return;
    // Counted first, so that the answer to a push already under way is recognised as belonging to
    // the document being replaced.
    ++Replacements();
    Held() = progress;
    if (resetLastState)
        LastProgressUpdate::SetData(std::make_shared<JSONClass>());
    else
        LastProgressUpdate::SetData(progress->ToJSON());
    // The snapshot was set before this call, so whatever refresh fills in differs from it and goes
    // out with the next push.
    progress->refresh();
    progress->Save();
}

// Removes the document together with the cloud state, snapshot, offers and reward storages kept
// beside it. The slot is emptied first: a save still converting then finds that its document is no
// longer held and does not write the deleted key back.
void Progress::Clear(ClearPurpose purpose)
{
    ++Replacements();
    Held().reset();
    OnlineServices& online = OnlineServices::Instance();
    online.ClearCloudGeneration();
    online.UnloadDatabaseClient();
    online.UnloadFunctionClient();
    StoredSettings::DeleteKey(KeyPlayerProgress);
    LastProgressUpdate::Clear();
    ChapterPacks::Clear();
    DiscountPacks::Clear();
    DailyRewardsStorage::ClearStorage();
    AFKChestRewardsStorage::ClearStorage();
    DailyTasksStorage::ClearStorage();
    // Only a FacebookSwitch keeps the login data.
    if (purpose != ClearPurpose::FacebookSwitch) online.ClearPersistentData(false);
    StoredSettings::Flush();
}

// Counts an event for the daily tasks and the achievements and answers whether either changed.
// Nothing is counted without a stored document or for a count below 1. If the Login task asks for
// 1 and the day already has 1, then 1 >= 1 ends the call before the event is raised. A caller that
// passes autoSave as false has to save the change itself.
bool Progress::AddTaskProgress(PlayerTaskType taskType, int32_t count, bool autoSave)
{
    if (!HasLocalProgress()) return false;
    if (count < 1)
    {
        Engine::Log::Error(Engine::Format(TaskCountBelowOneText, taskType, count, autoSave));
        return false;
    }
    Progress& p = instance();
    // Further logins of a day whose Login task is done count nowhere.
    if (taskType == PlayerTaskType::Login)
        if (auto configuration = Config(); configuration && configuration->general.dailyTasksConfiguration)
            if (const auto* login = configuration->general.dailyTasksConfiguration->FindTaskByType(taskType);
                login && DailyTasksStorage::GetProgressForTask(login->id, DailyTasks::DayOfWeekNow()) >= login->count)
                return false;
    // Raised before the records are updated, and even when neither will change, so a handler that
    // reads them sees the state without this count.
    TaskCountedEvent().Raise(taskType, count);
    // Both records hear of every count, whatever the other answered.
    const bool task = p.dailyTasks_.AddTaskProgress(taskType, count);
    const bool achievement = p.achievements_.AddProgress(taskType, count);
    const bool changed = task || achievement;
    if (changed && autoSave) p.Save();
    return changed;
}

// Puts the live document beside the last accepted snapshot. The live one may hold changes that no
// save has written yet, and a stored snapshot that does not parse passes its exception on to the
// caller.
std::string Progress::GetDiffData()
{
    auto root = std::make_shared<JSONClass>();
    root->Set("progress", instance().ToJSON());
    root->Set("lastProgress", LastProgressUpdate::Data());
    return root->ToString();
}

// Frees the copy in memory only; the next call of instance loads the stored text again. Changes
// not yet written are lost, and a save still converting is dropped when it completes, so a pending
// save has to finish first.
void Progress::Unload()
{
    Held().reset();
}

// The text as last stored, which can be older than the held document. FinishPush uses it as the
// text of the tree it pushed when no later save has completed.
std::string Progress::GetRaw()
{
    return StoredSettings::GetString(KeyPlayerProgress, "");
}

Engine::Event<>& Progress::OnProgressUpdateFailed()
{
    return ProgressUpdateFailedEvent();
}

Engine::Event<PlayerTaskType, int32_t>& Progress::OnTaskProgressCounted()
{
    return TaskCountedEvent();
}

// Null when the serializer gives no tree or one that is not an object; StartSave turns that into a
// failed save.
JSONClassPtr Progress::ToJSON() const
{
    JSONNodePtr tree = Kelvo::JSON::Serializer::Serialize(*this);
    return tree ? tree->AsObject() : nullptr;
}

// ---- Grants and power --------------------------------------------------------

Progress::ItemPtr Progress::GenerateItem(Data::ItemType itemType, int32_t count)
{
    // AddItems credits gold, gems and stamina to general_, where no item stands for them, so it
    // fills its list of created items with ones made here.
    auto item = std::make_shared<Items::Item>();
    item->SetId(Engine::Guid::NewText());
    item->SetCount(count);
    if (auto configuration = Config())
        for (const auto& ref : configuration->items.usedItemRefs)
            if (const auto& source = ref.item.Get(); source && source->type == itemType)
            {
                // The first used item of the wanted type gives the id. With no match, or without a
                // configuration, no item id is set.
                item->SetItemID(source->id);
                break;
            }
    return item;
}

// Applies each item by its content type: funds go to general_, hidden tokens are rolled, and the
// rest enters the inventory. Null entries and items without a content record are skipped, so true
// says only that the list was not empty. Nothing is saved here; that is left to the caller.
bool Progress::AddItems(std::vector<ItemPtr>* createdItems, const std::vector<ItemPtr>& items)
{
    if (items.empty()) return false;
    auto configuration = Config();
    for (const ItemPtr& item : items)
    {
        if (!item) continue;
        auto source = ItemSource(*item);
        if (!source)
        {
            Engine::Log::Error(Engine::Format(ItemSourceMissingText, item->ItemID()));
            continue;
        }
        // The count is made without a save of its own and becomes durable with the caller's save
        // of the grant.
        if (source->type == Data::ItemType::Equipment && item->Rarity() == Data::ItemRarity::Legendary)
            AddTaskProgress(PlayerTaskType::GainLegendaryItem, 1, false);
        switch (source->type)
        {
        case Data::ItemType::Gold:
            general_._AddGold(item->Count());
            if (createdItems) createdItems->push_back(GenerateItem(Data::ItemType::Gold, item->Count()));
            break;
        case Data::ItemType::Gems:
            general_._AddGems(item->Count());
            if (createdItems) createdItems->push_back(GenerateItem(Data::ItemType::Gems, item->Count()));
            break;
        case Data::ItemType::Stamina:
            general_._AddStamina(item->Count());
            if (createdItems)
                createdItems->push_back(GenerateItem(Data::ItemType::Stamina, item->Count()));
            break;
        case Data::ItemType::ItemTokenHidden:
        case Data::ItemType::EquipmentTokenHidden:
        {
            // The token itself does not enter the inventory. Its drop table is rolled and the
            // result goes through AddItems again, so a rolled gold item is credited as gold and
            // createdItems lists what came out instead of the token.
            ItemPtr rolled;
            if (configuration && source->dropEntity) rolled = source->dropEntity->Evaluate(*configuration, 0, 0, 1);
            if (!rolled)
            {
                Engine::Log::Error(TokenNoDropText);
                break;
            }
            if (!AddItems(createdItems, {rolled})) Engine::Log::Error(TokenAddFailedText);
            break;
        }
        default:
        {
            // The item listed as created is the inventory's own entry, looked up by the id that
            // addItem returns, and not the item passed in. An empty id lists nothing.
            const std::string id =
                items_.addItem(source->id, item->Count(), item->Level(), item->Rarity(), item->Stars());
            if (createdItems && !id.empty()) createdItems->push_back(items_.findItemByID(id));
            break;
        }
        }
    }
    return true;
}

// A skill without a card entry counts as zero cards.
int32_t Progress::SkillCardCount(const Data::Skill& skill) const
{
    const auto entry = items_.findSkillMaterilItem(&skill);
    return entry ? entry->Count() : 0;
}

// False when there is no card entry for the skill; otherwise the answer of removeItem is passed
// on.
bool Progress::RemoveSkillCards(const Data::Skill& skill, int32_t count)
{
    const auto entry = items_.findSkillMaterilItem(&skill);
    return entry && items_.removeItem(entry->Id(), count);
}

// Adds up whole numbers from a base of 1. With one equipped weapon whose level curve gives 40 and
// rarity curve 10, skills worth 5, talents worth 4 and a player level worth 6, the power is 1 + 40
// + 10 + 5 + 4 + 6 = 66. Empty slots add nothing.
int32_t Progress::_PlayerPower() const
{
    int32_t result = 1;
    auto configuration = Config();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    if (balance)
        // Each equipped item: its level by its equipment type, and its rarity.
        for (Data::EquipmentSlot slot : Data::EquipmentSlotHelper::Values())
        {
            const std::string id = items_.getItemIDInSlot(slot);
            const ItemPtr item = id.empty() ? nullptr : items_.findItemByID(id);
            if (!item) continue;
            const auto source = ItemSource(*item);
            const Data::EquipmentType type = source ? source->equipmentType : Data::EquipmentType::Any;
            const Kelvo::RoundedCurve* curve = nullptr;
            // The curve follows the item's own equipment type and not the slot. An item without a
            // content record counts as Any: an error is logged and no level value is added, but
            // its rarity still counts.
            switch (type)
            {
            case Data::EquipmentType::Armor: curve = &balance->playerPowerItemsLevelArmor; break;
            case Data::EquipmentType::Gear: curve = &balance->playerPowerItemsLevelGear; break;
            case Data::EquipmentType::Trinket: curve = &balance->playerPowerItemsLevelTrinket; break;
            case Data::EquipmentType::Weapon1: curve = &balance->playerPowerItemsLevelWeapon1; break;
            case Data::EquipmentType::Weapon2: curve = &balance->playerPowerItemsLevelWeapon2; break;
            default: Engine::Log::Error(Engine::Format(UnimplementedText, type)); break;
            }
            if (curve) result += static_cast<int32_t>(curve->Evaluate(item->Level()));
            result += static_cast<int32_t>(balance->playerPowerItemsRarity.Evaluate(
                Data::ItemRarityHelper::GetIndex(item->Rarity(), item->Stars(), *balance)));
        }
    // This stands outside the balance test: without a balance the power is 1 plus the power of the
    // skills.
    result += skills_.SkillsPower();
    if (balance)
    {
        result += static_cast<int32_t>(balance->playerPowerTalents.Evaluate(talents_.PointsUsed()));
        result += static_cast<int32_t>(balance->playerPowerPlayerLevel.Evaluate(general_._Level()));
    }
    return result;
}

// ---- Local save -------------------------------------------------------------

bool Progress::BlockSaving()
{
    return instance().blockSaving;
}

// Setting the value already held does nothing. Ending the block asks for one save if any was
// marked meanwhile, however many requests there were.
void Progress::SetBlockSaving(bool value)
{
    Progress& p = instance();
    if (p.blockSaving == value) return;
    p.blockSaving = value;
    if (!value && p.saveRequired) p.Save();
}

// Lets one conversion run at a time. If A is converting when B and C ask, both only mark
// saveRequired. A's completion then starts a single follow-up that holds the changes of both, and
// once that is written the callbacks of A, B and C all get its tree.
void Progress::Save(bool force, SaveCallback callback)
{
    if (blockSaving && !force)
    {
        saveRequired = true;
        return;
    }
    // Taken before the isSaving test, so that a request which only marks a follow-up still gets
    // its answer.
    if (callback) saveCallback.push_back(std::move(callback));
    if (isSaving)
    {
        saveRequired = true;
        return;
    }
    // Both flags are settled before StartSave, because a failing conversion completes the save
    // inside that call and CompleteSave has to find them set for this save.
    isSaving = true;
    saveRequired = false;
    StartSave(force);
}

// Builds the tree on the calling thread, while the document cannot change under it, and leaves
// only the conversion to text to a worker. Later changes do not reach this tree and need a save of
// their own. Each way out leads to CompleteSave; without it isSaving would stay set and no further
// save could start.
void Progress::StartSave(bool force)
{
    // The power is stored as it stands when the document is converted (a
    // request that only marks a follow-up, as every count in a battle does,
    // would compute it for nothing).
    power = _PlayerPower();
    JSONClassPtr object;
    try
    {
        {
            // Built for this save only and dropped whole when it is written.
            Kelvo::JSON::Detail::DocumentScope scope;
            object = ToJSON();
        }
        if (!object) throw std::runtime_error("the document gave no tree");
        // The build keys are set on the tree, so the stored text and the tree handed to a push
        // both carry the build that made them.
        object->Set(BuildVersionKey, std::make_shared<Kelvo::JSON::JSONData>(Kelvo::VersionHolder::VersionMajor()));
        object->Set(BuildSubversionKey, std::make_shared<Kelvo::JSON::JSONData>(Kelvo::VersionHolder::VersionMinor()));
        object->Set(BuildRevisionKey, std::make_shared<Kelvo::JSON::JSONData>(Kelvo::VersionHolder::Revision()));
        object->Set(BuildCodeKey, std::make_shared<Kelvo::JSON::JSONData>(Kelvo::VersionHolder::VersionCode()));
    }
    catch (const std::exception& e)
    {
        CompleteSave(force, std::nullopt, nullptr, e.what());
        return;
    }
    struct Converted
    {
        std::optional<std::string> text;
        std::string error;
    };
    // The completion keeps its document alive and answers for it alone.
    std::shared_ptr<Progress> self = weak_from_this().lock();
    // The worker only reads the tree, and nobody else is given it before the completion, so no
    // lock is needed.
    auto work = [object]() -> Converted {
        try
        {
            return {object->ToString(), {}};
        }
        catch (const std::exception& e)
        {
            // The exception travels back as text, so that the failure is logged and answered in
            // CompleteSave like the others.
            return {std::nullopt, e.what()};
        }
    };
    auto done = [self, this, force, object](Converted converted) mutable {
        CompleteSave(force, std::move(converted.text), std::move(object), std::move(converted.error));
    };
    // If the pool refuses the work, the save would stay open, so its failure is posted as a
    // completion of its own.
    if (!Engine::WorkerPool::Shared().SubmitThen(std::move(work), std::move(done)))
        Later([self, this, force] { CompleteSave(force, std::nullopt, nullptr, "the worker pool is shut down"); });
}

// Ends a save in one of three ways: without a text it has failed, with a document no longer held
// it is dropped, and otherwise the text replaces the stored one. The callbacks then get the tree
// or null, unless a follow-up save takes them over.
void Progress::CompleteSave(bool force, std::optional<std::string> text, JSONClassPtr object, std::string error)
{
    // Tested at completion and not at the start, because Set, Clear or Unload can run while the
    // worker converts. Writing regardless would put the old document over its successor or bring
    // back a cleared one.
    const bool current = Held().get() == this;
    bool written = false;
    std::string replaced;
    if (!text)
        Engine::Log::Error(Engine::Format(SaveFailedText, error));
    else if (!current)
        Engine::Log::Warning(SaveDroppedText);
    else
    {
        replaced = StoredSettings::TakeString(KeyPlayerProgress, std::move(*text));
        // FinishPush compares this count to learn whether the stored text is still that of the
        // tree it pushed.
        ++completedSaves;
        written = true;
    }
    // Cleared before the follow-up and the callbacks, since both may call Save. With the flag
    // still set such a call would only mark a further save, with no conversion running to start
    // it.
    isSaving = false;
    if (written && saveRequired)
    {
        // The follow-up keeps the completed save's force: after an unforced one
        // it only marks again while saving is blocked. The callbacks wait for
        // it, so nothing needs this tree: its flush goes first, ahead of the
        // follow-up's conversion.
        saveRequired = false;
        HandOverCompletion(written, std::move(object), std::move(replaced));
        Save(force);
        return;
    }
    // A failed or dropped save hands the waiting callbacks no document.
    auto callbacks = std::exchange(saveCallback, {});
    // The list was taken out of the member first, so a callback that calls Save adds to a fresh
    // list and does not disturb this loop.
    try
    {
        for (auto& callback : callbacks)
            callback(written ? object : nullptr);
    }
    catch (...)
    {
        // A failing caller leaves the document as durable as the others do.
        HandOverCompletion(written, std::move(object), std::move(replaced));
        throw;
    }
    HandOverCompletion(written, std::move(object), std::move(replaced));
}

// ---- Cloud push ---------------------------------------------------------------

void Progress::SaveToServer(SyncCallback callback)
{
    instance()._SaveToServer(std::move(callback));
}

// The flag is cleared before the callback runs, so that the callback can start the next push.
void Progress::ReportPush(ServerSyncResult result, const SyncCallback& callback)
{
    isServerSyncing = false;
    if (callback) callback(result);
}

// Starts a push with a local save and goes on in ContinuePush with the saved tree. While a push is
// under way, or once the document is known to be behind the cloud, the call is refused and the
// answer comes on a later turn. If a save is already converting, the push waits for the follow-up,
// so it does not send a state older than this call.
void Progress::_SaveToServer(SyncCallback callback)
{
    if (isServerSyncing)
    {
        Later([callback] {
            if (callback) callback(ServerSyncResult::ErrorAlreadySyncing);
        });
        return;
    }
    if (isBehindBlockPushing)
    {
        Later([callback] {
            if (callback) callback(ServerSyncResult::ErrorBehind);
        });
        return;
    }
    isServerSyncing = true;
    std::shared_ptr<Progress> self = weak_from_this().lock();
    // Taken before the save, so that a Set or Clear at any point up to the cloud's answer is
    // noticed.
    const uint64_t replacements = Replacements();
    // Forced, because while saving is blocked an unforced request would only be marked and the
    // push would not go on.
    Save(true, [self, this, callback, replacements](const JSONClassPtr& saved) {
        ContinuePush(saved, callback, replacements);
    });
}

// Has a worker compare the saved tree with the snapshot, then acts on the plan in the completion.
// Each branch has to end in ReportPush, in PushAgain or by clearing isServerSyncing itself; a flag
// left set would make later pushes of this document answer ErrorAlreadySyncing.
void Progress::ContinuePush(const JSONClassPtr& saved, SyncCallback callback, uint64_t replacements)
{
    // There is no tree when the save failed or its document was no longer the held one at
    // completion.
    if (!saved)
    {
        Engine::Log::Error(Engine::Format(PushFailedText, "the document was not saved"));
        FinishPush(false, nullptr, 0, callback, replacements);
        return;
    }
    auto work = std::make_shared<PushWork>();
    // The stored text is this object's while no later save completed.
    work->completedSaves = completedSaves;
    // A copy, because the cached text behind the reference can be replaced on the main thread
    // while the worker parses.
    work->snapshotText = LastProgressUpdate::DataAsString();
    work->saved = saved;
    // Both switches have to be on for a real write. With either off the changes are still
    // computed, but nothing is sent.
    work->simulated = !(R::ServerSyncReadWrite() && R::ServerSyncWrite());
    work->services = OnlineServices::Shared();
    std::shared_ptr<Progress> self = weak_from_this().lock();
    auto done = [self, this, work, callback, replacements]() {
        if (work->snapshotCorrupt) Engine::Log::Error(Engine::Format(SnapshotCorruptText, work->error));
        switch (work->plan)
        {
        // Neither of these two answers stores a new snapshot, so changes found by a simulated push
        // are found again by the next one.
        case PushPlan::UpToDate: ReportPush(ServerSyncResult::SuccessUpToDate, callback); return;
        case PushPlan::Simulated: ReportPush(ServerSyncResult::Success, callback); return;
        case PushPlan::Failed:
            Engine::Log::Error(Engine::Format(PushFailedText, work->error));
            ReportPush(ServerSyncResult::Error, callback);
            return;
        case PushPlan::Create:
            // The callback holds both the document and the work, so the pushed tree is still there
            // to become the snapshot when the answer comes.
            work->services->CreatePlayerProgress(
                work->saved, [self, this, work, callback, replacements](CreatePlayerResult result) {
                    if (result == CreatePlayerResult::Adopted) return PushAgain(callback);
                    // An item that already exists is logged and then reported as a plain Error.
                    // Unlike a refused update, it does not mark the document as behind.
                    if (result == CreatePlayerResult::ConditionFailed) Engine::Log::Error(AlreadyExistsText);
                    FinishPush(result == CreatePlayerResult::Success, work->saved, work->completedSaves, callback,
                               replacements);
                });
            return;
        case PushPlan::Update:
            try
            {
                // The changes are moved out because nothing reads them after this; saved stays in
                // the work, since FinishPush needs it.
                work->services->UpdatePlayerProgress(
                    std::move(work->changes),
                    [self, this, work, callback, replacements](ProgressPushGenerationResult result) {
                        if (result == ProgressPushGenerationResult::Adopted) return PushAgain(callback);
                        if (result == ProgressPushGenerationResult::ConditionFailed)
                        {
                            Engine::Log::Error(PushConditionFailedText);
                            // A refusal answered after Set or Clear says nothing of
                            // the document installed since.
                            const bool replaced = Replacements() != replacements;
                            if (!replaced)
                            {
                                // From here on _SaveToServer answers ErrorBehind without saving or
                                // sending anything.
                                isBehindBlockPushing = true;
                                // The next start installs the newer cloud copy over
                                // this document: what it holds beyond the last
                                // accepted push is kept aside first.
                                behindBackupKey = ProgressBackup::Keep();
                                // An empty key leaves no backup to name, so no warning is written.
                                if (!behindBackupKey.empty())
                                    Engine::Log::Warning(Engine::Format(BehindBackupText, behindBackupKey));
                            }
                            if (callback) callback(ServerSyncResult::ErrorBehind);
                            // Listeners hear only of a refusal that concerns the document in use,
                            // while the caller gets its answer in either case.
                            if (!replaced) ProgressUpdateFailedEvent().Raise();
                            Engine::Log::Message(Engine::Format(SaveToServerSuccessfulText, false));
                            isServerSyncing = false;
                            return;
                        }
                        FinishPush(result == ProgressPushGenerationResult::Success, work->saved,
                                   work->completedSaves, callback, replacements);
                    });
            }
            catch (const std::exception& e)
            {
                // UpdatePlayerProgress raises without calling back when no generation is stored.
                // The push has to be finished here, or isServerSyncing would stay set.
                Engine::Log::Error(e.what());
                FinishPush(false, work->saved, work->completedSaves, callback, replacements);
            }
            return;
        }
    };
    if (!Engine::WorkerPool::Shared().SubmitThen([work] { work->Run(); }, std::move(done)))
    {
        Engine::Log::Error(Engine::Format(PushFailedText, "the worker pool is shut down"));
        // The refusal is also answered on a later turn, with self keeping the document alive until
        // then.
        Later([self, this, callback] { ReportPush(ServerSyncResult::Error, callback); });
    }
}

// The flag has to fall first, or _SaveToServer would answer ErrorAlreadySyncing. The new round
// begins with a save of its own, so it also carries what changed since the first one.
void Progress::PushAgain(const SyncCallback& callback)
{
    // The changes were taken against the snapshot before the adopted push:
    // they are taken again against it.
    isServerSyncing = false;
    _SaveToServer(callback);
}

void Progress::FinishPush(bool success, const JSONClassPtr& saved, uint64_t savedAt, const SyncCallback& callback,
                          uint64_t replacements)
{
    Engine::Log::Message(Engine::Format(SaveToServerSuccessfulText, success));
    // The cloud did take a push of a replaced document, so its caller still hears Success, but the
    // snapshot now belongs to another document and is left alone. Otherwise the stored text can
    // spare a conversion: with savedAt 7 and 7 completed saves, GetRaw is the text of the pushed
    // tree. With 8 it is a newer text, so an empty one is passed and SetData converts the tree
    // itself.
    if (success && saved && Replacements() != replacements)
        Engine::Log::Warning(PushOfReplacedText);
    else if (success && saved)
        LastProgressUpdate::SetData(saved, savedAt == completedSaves ? GetRaw() : std::string());
    ReportPush(success ? ServerSyncResult::Success : ServerSyncResult::Error, callback);
}

} // namespace Ravik
