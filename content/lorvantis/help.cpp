/*
 * Holds two help texts as fixed strings, each built by one function from adjacent literals that
 * the compiler joins. Lines end in a carriage return and a line feed, and a line starting with #
 * and a number heads a section. Nothing is filled in at run time, so keys, limits and item names
 * quoted in the prose have to be kept in step with the game by hand.
 */
#include "content/lorvantis/help.h"

namespace content::lorvantis {

// The lines under #101 repeat the titles of sections 102, 103, 109 and 112 word for word, so a
// renamed section needs its title changed in both places. The section numbers are not consecutive.
std::string defaultHelp() {
  return "Lorvantis help\r\n"
         "#101 Contents\r\n"
         "How to Play Lorvantis\r\n"
         "Game Controls\r\n"
         "Contact Address\r\n"
         "About Lorvantis\r\n"
         "#102 How to Play Lorvantis\r\n"
         "Aim at the enemies and shoot them before they shoot you. Do not shoot the innocent people. "
         "Reload when your gun is empty. Shoot the items to pick them up.\r\n"
         "#103 Game Controls\r\n"
         "Mouse: move to aim, left button to shoot, two quick clicks of the right button to reload.\r\n"
         "Keyboard (player 1): A, D, W, S aim; V shoot; G speed up; H reload; Space start.\r\n"
         "Keyboard (player 2): arrow keys aim; numeric 0 shoot; 2 speed up; 3 reload; Return start.\r\n"
         "F3 pause, F4 full screen, F5 device settings, Alt+F2 restart, Alt+F4 exit.\r\n"
         "#109 Contact Address\r\n"
         "This is a free build of the game; there is no support address.\r\n"
         "#112 About Lorvantis\r\n"
         "Lorvantis for the NV1 graphics chip.\r\n";
}

// The opening part has no # line; numbered sections 1 to 3 follow it. Where a sentence runs over
// several literals, each piece but the last ends in a space, without which two words would run
// together. Figures such as six shots, nine hearts and ten seconds are plain text here.
std::string patrolHelp() {
  // One paragraph a line: the help box wraps each line to its own width, so a break
  // inside a sentence would leave a short line in the middle of it.
  return "HOW TO PLAY LORVANTIS\r\n"
         "You ride with the city patrol through three stages and their bosses.\r\n"
         "Aim with the mouse and shoot the armed enemies before they shoot you: a marker warns of the one "
         "about to fire. Each hit you take costs a heart. Never shoot the bystanders.\r\n"
         "Your gun holds six shots: click the right button twice, quickly, to reload. Shoot the items that "
         "fall to take them: a life or a better gun.\r\n"
         "Start a game: click in the attract, or press Return for player 2. Shoot a panel on the stage "
         "select to choose the stage. TRAINING on the start menu tests your aim, and its versus course is "
         "played over netplay too.\r\n"
         "F1 help, F3 pause, F5 device settings, F6 display settings, F9 netplay, Alt+F1 information, "
         "Alt+F4 quit.\r\n"
         "#1 Controls\r\n"
         "Player 1: the mouse is the gun. Move to aim, left button to shoot and to start, two quick clicks "
         "of the right button to reload.\r\n"
         "Player 2: arrow keys aim, keypad 0 shoots, keypad 2 speeds the sight up, keypad 3 reloads, Return "
         "starts. The device settings (F5) change both.\r\n"
         "#2 Items\r\n"
         "Some enemies and some of the things you destroy leave items that turn where they lie for ten "
         "seconds. Shoot one to take it: LIFE gives a heart (nine at most); AUTO, RIFLE, MACHINE GUN, "
         "SHOTGUN and MAGNUM change your gun until its ammunition runs out.\r\n"
         "#3 Settings and Netplay\r\n"
         "F5 opens the device settings, F6 the display settings (resolution, colours, frame catch-up). "
         "OPTION on the start menu sets the difficulty, the credits, the aim warnings and the sound, and "
         "each gun. For a versus game over a network, start one copy as host and one as guest and press F9 "
         "on both.\r\n";
}

}  // namespace content::lorvantis
