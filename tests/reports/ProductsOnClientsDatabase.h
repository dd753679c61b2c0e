#pragma once

class TempDatabase;

// The database the products-on-clients tests share: two agents, three clients (one named O'Brien),
// two product groups with their products and refinements, and six client products over 2024:
//
//   row client group product refin. from        to          quantity
//   1   1      1     10      100    01.01.2024  31.03.2024  1   (a comment of two lines)
//   2   1      2     20      -      01.05.2024  -           2   (still in use)
//   3   2      1     11      101    -           30.04.2024  3   (in use since before anyone knows)
//   4   2      1     10      101    -           -           5   (no dates at all)
//   5   3      2     20      200    01.02.2024  28.02.2024  1
//   6   3      1     11      100    15.06.2024  31.12.2024  4
//
// Clients 1 and 2 are agent 7's, client 3 agent 3's.
TempDatabase &productsOnClientsDatabase();
