#include "content/lorvantis/help.h"

namespace content::lorvantis {

std::string defaultHelp() {
  return "Lorvantis help\r\n"
         "#101 Contents\r\n"
         "How to Play Lorvantis\r\n"
         "Game Controls\r\n"
         "Contact Address\r\n"
         "About Lorvantis\r\n"
         "#102 How to Play Lorvantis\r\n"
         "Aim at the enemies and shoot them before they shoot you. Do not shoot the innocent\r\n"
         "people. Reload when your gun is empty. Shoot the items to pick them up.\r\n"
         "#103 Game Controls\r\n"
         "Mouse: move to aim, left button to shoot, right button to reload.\r\n"
         "Keyboard (player 1): A, D, W, S aim; V shoot; G speed up; H reload; Space start.\r\n"
         "Keyboard (player 2): arrow keys aim; numeric 0 shoot; 2 speed up; 3 reload; Return start.\r\n"
         "F3 pause, F4 full screen, F5 device settings, Alt+F2 restart, Alt+F4 exit.\r\n"
         "#109 Contact Address\r\n"
         "This is a free build of the game; there is no support address.\r\n"
         "#112 About Lorvantis\r\n"
         "Lorvantis for the NV1 graphics chip.\r\n";
}

}  // namespace content::lorvantis
