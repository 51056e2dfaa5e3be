/*
 * Keeps, for each key, an ascending list of triangle numbers without duplicates. Additions wait in
 * pending as packed entries until remove or find calls settle, which files them into their lists;
 * a list left empty is dropped.
 */
#include "TriangleIndex.h"

#include <algorithm>

void TriangleIndex::remove(int key, int triangle)
{
    // Pending additions are filed first, or a triangle added but not yet settled would survive its
    // removal.
    settle();
    std::vector<int>* list = lists.findValue(key);
    if (!list)
        return;
    const std::vector<int>::iterator at = std::lower_bound(list->begin(), list->end(), triangle);
    if (at != list->end() && *at == triangle)
        list->erase(at);
    if (list->empty())
        lists.erase(key);
}

const std::vector<int>& TriangleIndex::find(int key)
{
    // Returned for a key with no list; being static, the reference stays valid after find returns.
    static const std::vector<int> none;
    settle();
    const std::vector<int>* list = lists.findValue(key);
    return list ? *list : none;
}

void TriangleIndex::settle()
{
    for (const std::uint64_t entry : pending)
        insertAscending(lists[keyOf(entry)], triangleOf(entry));
    pending.clear();
}

void TriangleIndex::insertAscending(std::vector<int>& list, int triangle)
{
    // Triangles are mostly added in ascending order: then the index goes at the end.
    if (list.empty() || list.back() < triangle) {
        list.push_back(triangle);
        return;
    }
    const std::vector<int>::iterator at = std::lower_bound(list.begin(), list.end(), triangle);
    // A triangle already present is not inserted twice: settling 4 into [2, 4, 7] leaves the list
    // unchanged.
    if (at == list.end() || *at != triangle)
        list.insert(at, triangle);
}
