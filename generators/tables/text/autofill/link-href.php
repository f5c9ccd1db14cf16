link.php?t={{PARENT}}&f={{FIELD}}&i=' . urlencode(Request::text('id')) . '
