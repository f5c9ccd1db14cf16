<?php
// json output header
header('Content-Type: application/json');

// PWA disabled
$manifest = [];
echo json_encode($manifest, JSON_PARTIAL_OUTPUT_ON_ERROR);
