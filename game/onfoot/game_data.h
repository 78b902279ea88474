#pragma once
// The on-foot layer's game data: items, equipment, skills, crafting recipes,
// playable characters and per-quest spawn settings. Plain records with the
// defaults a new entry gets, held in arrays by the database components
// placed in a scene (each created with three empty entries for the scene to
// fill). Only the walking player's double jump (HiddenStat, held by the
// character status) is read by the game's own components; the rest is data
// for the inventory, shop, skill, crafting and title screens.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "game/kit/hidden_stat.h"

// Textures, sprites and clips are named: the art is made in code and found
// by name when drawn or played.
using TextureName = std::string;
using SpriteName = std::string;
using ClipName = std::string;

enum class AtkType { Physic = 0, Magic = 1 };
enum class ItType { Usable = 0, Equipment = 1 };
enum class whileAtk { MeleeFwd = 0, Immobile = 1, WalkFree = 2 };

struct Resist {
    int poisonResist = 0;
    int silenceResist = 0;
    int webResist = 0;
    int stunResist = 0;
};

struct Usable {
    std::string itemName;
    TextureName icon;
    SpriteName iconSprite;
    engine::Color spriteColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::GameObject> model;
    std::string description, description2, description3;
    int price = 10;
    int hpRecover = 0, mpRecover = 0;
    int atkPlus = 0, defPlus = 0, matkPlus = 0, mdefPlus = 0;
    bool unusable = false;
    std::string sendMsg;
};

struct Equip {
    enum class EqType { Weapon = 0, Armor = 1, Accessory = 2 };
    // The same values as the top-level whileAtk, kept apart as the records always had it.
    enum class whileAtk { MeleeFwd = 0, Immobile = 1, WalkFree = 2 };

    std::string itemName;
    TextureName icon;
    SpriteName iconSprite;
    engine::Color spriteColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::GameObject> model;
    bool assignAllWeapon = true;
    std::string description, description2, description3;
    int price = 10;
    int weaponType = 0;
    int attack = 5;
    int defense = 0, magicAttack = 0, magicDefense = 0;
    EqType EquipmentType = EqType::Weapon;
    engine::ObjectTemplate attackTemplate;
    std::vector<ClipName> attackCombo{ClipName(), ClipName(), ClipName()};
    ClipName idleAnimation, runAnimation, rightAnimation, leftAnimation, backAnimation,
        jumpAnimation, jumpUpAnimation;
    whileAtk whileAttack = whileAtk::MeleeFwd;
    float attackSpeed = 0.18f;
    float attackDelay = 0.12f;
    std::optional<Resist> statusResist; // none until set
    bool canDoubleJump = false;
    int autoGuard = 0, drainTouch = 0, mpReduce = 0;
};

struct SkillSetting {
    std::string skillName;
    TextureName icon;
    engine::ObjectTemplate skillTemplate;
    engine::Ref<engine::GameObject> AttackPoint;
    ClipName skillAnimation;
    int manaCost = 10;
    float castTime = 0.5f;
    float skillDelay = 0.3f;
    std::string description;
    engine::Ref<engine::GameObject> castEffect;
    std::string sendMsg;
    whileAtk whileAttack = whileAtk::Immobile;
};

struct SkillSlot {
    std::string skillName;
    int skillId = 0;
    std::vector<int> unlockConditionId;
    int unlockLevel = 1;
    int skPointUse = 1;
    bool learned = false;
    bool locked = false;
};

struct Ingredients {
    int itemId = 1;
    ItType itemType = ItType::Usable;
    int quantity = 1;
};

struct CraftData {
    std::string itemName;
    std::vector<Ingredients> ingredient{Ingredients(), Ingredients()};
    std::optional<Ingredients> gotItem; // the item the recipe yields; none until set
};

struct TextDialogue {
    std::string textLine1, textLine2, textLine3, textLine4;
};

struct PlayerData {
    std::string playerName;
    engine::ObjectTemplate playerTemplate;
    engine::Ref<engine::GameObject> characterSelectModel;
    std::optional<TextDialogue> description;
    TextureName guiDescription;
};

struct QuestSetting {
    int StopSpawing = 0;
    int SpawnTime = 0;
};

// ---- the database components ----

class ItemDataC : public engine::Component {
  public:
    std::vector<Usable> usableItem = std::vector<Usable>(3);
    std::vector<Equip> equipment = std::vector<Equip>(3);
};

class SkillDataC : public engine::Component {
  public:
    std::vector<SkillSetting> skill = std::vector<SkillSetting>(3);
};

class CraftingDataC : public engine::Component {
  public:
    std::vector<CraftData> craftingData = std::vector<CraftData>(3);
};

class CharacterDataC : public engine::Component {
  public:
    std::vector<PlayerData> player = std::vector<PlayerData>(3);
};

class PlayerQuestDataC : public engine::Component {
  public:
    std::vector<QuestSetting> MyQuest = std::vector<QuestSetting>(3);
};
