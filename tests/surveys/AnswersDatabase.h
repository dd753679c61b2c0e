#pragma once

class TempDatabase;

// The database the answer tests share: two agents, four clients (one named O'Brien), questions of
// every answer type (yes/no 1, whole number 2, number 3, date 4, one option 5, many options 6,
// text 7), two surveys ("Kevad" with all questions, "Sügis" with 1 and 5), their clients, and
// answers worked out by hand in the tests, among them a type-6 answer whose option is gone.
TempDatabase &answersDatabase();
