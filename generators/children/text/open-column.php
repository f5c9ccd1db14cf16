 + (!empty($config['open-detail-view-on-click']) ? 1 : 0)
