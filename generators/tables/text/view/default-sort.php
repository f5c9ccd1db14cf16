<?php
	$x->DefaultSortField = {{FIELD}};
	$x->DefaultSortDirection = {{DIRECTION}};
