link.php?t={{PARENT}}&f={{FIELD}}&i=' . urlencode(Request::val('id')) . '
